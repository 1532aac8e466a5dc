#include "platform/core/library_text.h"

#include "platform/core/cp932.h"

namespace sorvane::platform {

std::string libraryText(std::string_view utf8) {
    std::string text = ansi(utf8);
    // No trail byte of code page 932 is below 0x40 or is 0x7F: each such byte is a character of its own.
    for (char& c : text) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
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
