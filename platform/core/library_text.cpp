#include "platform/core/library_text.h"

#include <algorithm>

#include "platform/core/cp932.h"
#include "platform/core/list_field.h"

namespace sorvane::platform {

std::string libraryText(std::string_view utf8) {
    std::string text = ansi(utf8);
    // No byte of a code page 932 character is a control byte: each is a character of its own.
    std::replace_if(text.begin(), text.end(), isControlByte, ' ');
    return text;
}

std::string libraryText(const char* utf8) {
    return utf8 != nullptr ? libraryText(std::string_view(utf8)) : std::string();
}

std::string libraryText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return libraryText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string libraryText(const std::exception& error) {
    return libraryText(error.what());
}

}  // namespace sorvane::platform
