/*
 * Constructors of the error types. The code page 932 message is always kept for message(). what()
 * gets either that message converted by toUtf8 or, when one is given, the UTF-8 detail as it
 * stands. IoError without a reason leaves reason_ empty, so reason() falls back to the whole
 * message.
 */
#include "platform/core/errors.h"

#include "platform/core/cp932.h"

namespace sorvane::platform {

RuntimeError::RuntimeError(const std::string& cp932Message)
    : std::runtime_error(toUtf8(cp932Message)), message_(cp932Message) {}

RuntimeError::RuntimeError(const std::string& cp932Message, const std::string& utf8Detail)
    : std::runtime_error(utf8Detail), message_(cp932Message) {}

IoError::IoError(const std::string& cp932Message, int errnoValue)
    : RuntimeError(cp932Message), errno_(errnoValue) {}

IoError::IoError(const std::string& cp932Message, int errnoValue, const std::string& utf8Detail,
                 const std::string& cp932Reason)
    : RuntimeError(cp932Message, utf8Detail), errno_(errnoValue), reason_(cp932Reason) {}

SystemCallError::SystemCallError(const std::string& cp932Message, int errnoValue)
    : RuntimeError(cp932Message), errno_(errnoValue) {}

SystemCallError::SystemCallError(const std::string& cp932Message, int errnoValue,
                                 const std::string& utf8Detail)
    : RuntimeError(cp932Message, utf8Detail), errno_(errnoValue) {}

}  // namespace sorvane::platform
