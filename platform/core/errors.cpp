#include "platform/core/errors.h"

#include "platform/core/cp932.h"

namespace sorvane::platform {

RuntimeError::RuntimeError(const std::string& cp932Message)
    : std::runtime_error(toUtf8(cp932Message)), message_(cp932Message) {}

IoError::IoError(const std::string& cp932Message, int errnoValue)
    : RuntimeError(cp932Message), errno_(errnoValue) {}

SystemCallError::SystemCallError(const std::string& cp932Message, int errnoValue)
    : RuntimeError(cp932Message), errno_(errnoValue) {}

}  // namespace sorvane::platform
