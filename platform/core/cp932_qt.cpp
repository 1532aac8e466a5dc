// Code page 932 <-> QString: the UTF-16 conversions of cp932.cpp, with an ASCII fast path.
#include <algorithm>

#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {

// Builds a QString from the UTF-16 units; char16_t and QChar are both 16-bit units, so the cast
// passes them over without conversion.
QString qstringOf(const std::u16string& text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

// The view points into the QString's own buffer, so it stays valid only while `text` lives
// unchanged; each caller finishes converting before returning.
std::u16string_view utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString toQString(std::string_view cp932) {
    // ASCII bytes read the same in Latin-1, so fromLatin1 gives what toUtf16 would, without the
    // code page walk.
    if (isAscii(cp932)) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
    return qstringOf(toUtf16(cp932));
}

QString toQStringText(std::string_view cp932) {
    if (isAscii(cp932)) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
    return qstringOf(toUtf16Text(cp932));
}

std::string fromQString(const QString& text, bool* lossy) {
    return fromUtf16(utf16Of(text), lossy);
}

std::string fromQStringBestFit(const QString& text, bool* lossy) {
    return fromUtf16BestFit(utf16Of(text), lossy);
}

QString toDocumentText(const QString& text, std::u32string* replaced) {
    const std::u16string_view in = utf16Of(text);
    // Units all below 0x80 hold nothing to replace, so the input comes back as it is and
    // `replaced` is left untouched.
    if (std::all_of(in.begin(), in.end(), [](char16_t c) { return c < 0x80; })) return text;
    return qstringOf(toDocumentText(in, replaced));
}

}  // namespace sorvane::platform
