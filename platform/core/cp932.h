#pragma once
// Code page 932 inside, conversion at the edges. Every conversion of the suite goes through here.
//
// Program text is std::string holding code page 932 bytes. Characters that code page 932 lacks
// (and invalid UTF-8 bytes of file names) are carried as a pair of user-defined characters
// (lead bytes 0xF0-0xF9, 1,880 codes each): first index = value / 1880, second = value % 1880,
// where value is the code point, or 0x110000 + byte for an invalid byte. Private-use characters
// that code page 932 itself would put in that area go through the pairs as well, so a pair is
// never ambiguous. The rule is stateless: every process reads what another wrote.
//
// Bytes that are no character at all travel through QString as lone low surrogates, which no
// valid UTF-8 or UTF-16 text holds, so they never collide with a real character:
//   U+DC80..U+DCFF  a stray code page 932 byte 0x80..0xFF (0x80, 0xA0, 0xFD-0xFF, a lone lead
//                   byte, a lead byte before a byte that is no trail byte or before an undefined
//                   code); fromQString writes the byte itself back.
//   U+DD80..U+DDFF  an invalid UTF-8 byte of a name (a pair of value 0x110000 + byte);
//                   fromQString writes the pair back.
// On the way out to UTF-8 both give the byte itself.
//
// The NEC/IBM duplicate codes are converted one way (0x8790 -> U+2252 -> 0x81E0): whoever must
// keep such bytes keeps the original bytes of unedited text.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane::platform {

// --- byte classes --------------------------------------------------------------------------

constexpr bool isLeadByte(unsigned char b) noexcept {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
constexpr bool isTrailByte(unsigned char b) noexcept {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
constexpr bool isHalfWidthKatakana(unsigned char b) noexcept {
    return b >= 0xA1 && b <= 0xDF;
}

// True when no byte is 0x80 or above: the text is the same in code page 932, UTF-8 and Latin-1.
bool isAscii(std::string_view text) noexcept;

// True when byte `index` (0-based) of `text` is the second byte of a double-byte character,
// scanning from the start of the text.
bool isTrailByteAt(std::string_view text, std::size_t index) noexcept;

// Number of characters: a lead byte followed by a byte starts a two-byte character.
std::size_t charCount(std::string_view text) noexcept;

// The first `maxBytes` bytes, less a lone lead byte at the cut.
std::string cutBytes(std::string_view text, std::size_t maxBytes);

// Byte-wise find (0-based, npos when absent).
std::size_t findBytes(std::string_view text, std::string_view part, std::size_t from = 0) noexcept;

// Lead-byte-aware find: a match never starts on the second byte of a double-byte character.
std::size_t findChars(std::string_view text, std::string_view part, std::size_t from = 0) noexcept;
// The same from a position known to start a character (the end of a previous match): no walk from
// the start of the text, so a loop over all matches stays linear.
std::size_t findCharsFromBoundary(std::string_view text, std::string_view part,
                                  std::size_t boundary) noexcept;

// --- widgets: code page 932 <-> UTF-16 (QString) ----------------------------------------------
// The UTF-16 forms are the conversions themselves; the QString forms (cp932_qt.cpp) wrap them, so
// a program that takes only the other conversions (the console tools) links nothing of Qt.

// For names and the programs' own texts: pairs are decoded to the character they stand for; a
// stray byte becomes a private code that fromQString maps back to the same byte.
std::u16string toUtf16(std::string_view cp932);
QString toQString(std::string_view cp932);

// For text read from a code page 932 file (a document, a list): each user-defined character
// (0xF040..0xF9FC) is itself (U+E000..U+E757, as Windows reads it), two of them in a row are never
// taken for a pair. fromQStringBestFit writes the same bytes back.
std::u16string toUtf16Text(std::string_view cp932);
QString toQStringText(std::string_view cp932);

// A character without a code page 932 code becomes a pair, so nothing is lost.
// `lossy` (optional) is set when such a pair was written (a writer of a code page 932 file warns).
// Lossless: a character that code page 932 has only one way (U+301C, U+00A5, ...) and private-use
// characters become pairs too, so fromUtf8 -> toQString -> fromQString -> toUtf8 gives the name back.
std::string fromUtf16(std::u16string_view text, bool* lossy = nullptr);
std::string fromQString(const QString& text, bool* lossy = nullptr);

// For text that goes into a code page 932 document rather than into a name: the one-way codes are
// taken as Windows writes them (U+301C -> 0x8160, U+00A5 -> 0x5C, U+2212 -> 0x817C) and private-use
// characters U+E000..U+E757 become the user-defined codes 0xF040..0xF9FC. Only characters without
// any code become pairs (and set `lossy`).
std::string fromUtf16BestFit(std::u16string_view text, bool* lossy = nullptr);
std::string fromQStringBestFit(const QString& text, bool* lossy = nullptr);

// --- text that enters a document ---------------------------------------------------------------

// The geta mark 〓 (0x81AC), the usual stand-in of Japanese text for a character it cannot hold.
inline constexpr char16_t kGetaMark = u'\u3013';

// Text on its way into a code page 932 document (typed, committed by an input method, pasted,
// dropped, or a replace text), as the document can hold it: each character without a code, which
// fromUtf16BestFit would write as a pair (a character code page 932 lacks, a lone surrogate that
// stands for no stray byte), becomes the geta mark. Everything fromUtf16BestFit writes as a code
// stays as it is: the one-way codes, user-defined characters (U+E000..U+E757) and stray bytes.
// `replaced` (optional) receives each character that was replaced, once, in the order of its
// first place in `text`.
std::u16string toDocumentText(std::u16string_view text, std::u32string* replaced = nullptr);
QString toDocumentText(const QString& text, std::u32string* replaced = nullptr);

// --- file names, arguments, environment: code page 932 <-> UTF-8 ----------------------------

// The way out: pairs are decoded (an invalid-byte pair gives the byte back). A name read from a
// Windows file may hold two user-defined characters that read as a pair: when the decoded path
// names no entry but the path with each user-defined character as itself does (or only its folder
// is there, for a new file), that spelling is given. The file system is asked only for text that
// held a pair.
std::string toUtf8(std::string_view cp932);

// The way in: characters without a code page 932 code and invalid bytes become pairs.
// A name listed from the disk opens again after fromUtf8 then toUtf8.
std::string fromUtf8(std::string_view utf8);

// --- console -----------------------------------------------------------------------------------

// The console tools' own messages in the terminal's character set (the environment's locale;
// UTF-8 here). A character the terminal cannot show becomes "?", and so does a stray byte.
std::string toConsole(std::string_view cp932);
// The same for a given character set (an iconv name such as "UTF-8" or "EUC-JP").
std::string toConsole(std::string_view cp932, const std::string& codeset);

// --- source literals --------------------------------------------------------------------------

// A Japanese text written in the source as UTF-8, as code page 932 bytes (the document rules of
// fromQStringBestFit, so "〜" gives 0x8160).
// Example: ansi("INI ファイルが不正です").
std::string ansi(std::string_view utf8Literal);

// A code page 932 text as QString, for captions built from literals: qs(ansi("...")).
inline QString qs(std::string_view cp932) {
    return toQString(cp932);
}

}  // namespace sorvane::platform
