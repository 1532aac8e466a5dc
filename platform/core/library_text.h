#pragma once
// The words of the system and the libraries, as program text: the one way such text enters a
// message detail or a trace line.
//
// strerror, dlerror, the messages of libjpeg, curl and libzip, what() of an exception (our own
// details among them) and Qt's error strings are text in the locale's character set, which Qt,
// and so every program here, takes to be UTF-8; Qt's strings are UTF-16 (Japanese ones too, once
// its translation is loaded). Program text is code page 932: taken raw, such text reads as
// garbage there. Characters are taken as a document takes them (the rules of ansi() in cp932.h),
// one that code page 932 lacks, or a byte that is no UTF-8, becomes a pair; line breaks and other
// control characters become blanks, so the text stays on its one line.

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace sorvane::platform {

std::string libraryText(std::string_view utf8);
std::string libraryText(const char* utf8);  // nullptr gives ""
std::string libraryText(const QString& text);
std::string libraryText(const std::exception& error);  // its what()

}  // namespace sorvane::platform
