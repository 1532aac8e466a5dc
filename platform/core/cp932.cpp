#include "platform/core/cp932.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/core/errors.h"

namespace sorvane::platform {

namespace {

// --- the pairs of user-defined characters -----------------------------------------------------

constexpr std::uint32_t kPairRadix = 1880;            // codes of the user-defined area (10 x 188)
constexpr std::uint32_t kInvalidByteBase = 0x110000;  // pair value of an invalid UTF-8 byte
constexpr std::uint32_t kPrivateUseFirst = 0xE000;    // what code page 932 maps to 0xF040
constexpr std::uint32_t kPrivateUseLast = 0xE757;     // ... and to 0xF9FC
constexpr char16_t kStrayEscape = 0xDC00;             // + byte: stray code page 932 byte
constexpr char16_t kInvalidEscape = 0xDD00;           // + byte: invalid UTF-8 byte

constexpr bool isUserLead(unsigned char b) noexcept {
    return b >= 0xF0 && b <= 0xF9;
}

// 0..187 for a trail byte, -1 otherwise.
constexpr int trailIndex(unsigned char t) noexcept {
    if (t >= 0x40 && t <= 0x7E) return t - 0x40;
    if (t >= 0x80 && t <= 0xFC) return t - 0x41;
    return -1;
}

constexpr unsigned char trailByte(std::uint32_t index) noexcept {
    return static_cast<unsigned char>(index < 63 ? 0x40 + index : 0x41 + index);
}

void appendUserChar(std::string& out, std::uint32_t index) {
    out += static_cast<char>(0xF0 + index / 188);
    out += static_cast<char>(trailByte(index % 188));
}

void appendPair(std::string& out, std::uint32_t value) {
    appendUserChar(out, value / kPairRadix);
    appendUserChar(out, value % kPairRadix);
}

constexpr bool isSurrogate(std::uint32_t c) noexcept {
    return c >= 0xD800 && c <= 0xDFFF;
}
// The code point a UTF-16 text holds at `i`, and how many units it takes there: a high and a low
// surrogate together are one; anything else (a lone surrogate included) stands for itself.
std::pair<char32_t, std::size_t> codePointAt(std::u16string_view text, std::size_t i) noexcept {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
        return {0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00), 2};
    return {unit, 1};
}
constexpr bool isEscape(std::uint32_t c) noexcept {
    return (c >= kStrayEscape + 0x80u && c <= kStrayEscape + 0xFFu) ||
           (c >= kInvalidEscape + 0x80u && c <= kInvalidEscape + 0xFFu);
}

// --- iconv, one pair of converters per thread -------------------------------------------------

class Iconv final {
public:
    Iconv(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw SystemCallError(std::string("iconv_open ") + from + " -> " + to, errno);
        }
    }
    ~Iconv() { ::iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts all of `in` into `out`; false (and a reset state) when any of it does not convert.
    bool convert(const char* in, std::size_t inSize, char* out, std::size_t& outSize) {
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = inSize;
        char* outPtr = out;
        std::size_t outLeft = outSize;
        const std::size_t rc = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<std::size_t>(-1) || inLeft != 0) {
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            return false;
        }
        outSize -= outLeft;
        return true;
    }

private:
    iconv_t cd_;
};

struct Converters final {
    Iconv decoder{"UTF-32LE", "CP932"};
    Iconv encoder{"CP932", "UTF-32LE"};
};

Converters& converters() {
    thread_local Converters instance;
    return instance;
}

std::optional<char32_t> decodeOneWithIconv(const char* bytes, std::size_t size) {
    unsigned char out[8];
    std::size_t outSize = sizeof out;
    if (!converters().decoder.convert(bytes, size, reinterpret_cast<char*>(out), outSize) || outSize != 4) {
        return std::nullopt;
    }
    return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                 (static_cast<std::uint32_t>(out[3]) << 24));
}

// One code page 932 character (one or two bytes) as a code point. Every code is asked of iconv
// once per thread and kept: a document decodes at table speed.
std::optional<char32_t> decodeOne(const char* bytes, std::size_t size) {
    constexpr std::uint32_t kUnknown = 0;  // not asked yet (code point 0 never comes here)
    constexpr std::uint32_t kNoChar = 0xFFFFFFFF;
    thread_local std::unique_ptr<std::array<std::uint32_t, 0x10000>> known;
    if (size == 0 || size > 2) return decodeOneWithIconv(bytes, size);
    if (!known) known = std::make_unique<std::array<std::uint32_t, 0x10000>>();
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const std::size_t key =
        size == 1 ? b0 : (static_cast<std::size_t>(b0) << 8 | static_cast<unsigned char>(bytes[1]));
    std::uint32_t& slot = (*known)[key];
    if (slot == kUnknown) {
        const std::optional<char32_t> c = decodeOneWithIconv(bytes, size);
        slot = c && *c != 0 ? static_cast<std::uint32_t>(*c) : kNoChar;
    }
    if (slot == kNoChar) return std::nullopt;
    return static_cast<char32_t>(slot);
}

struct Encoded {
    char bytes[2] = {};
    std::size_t size = 0;
};

std::optional<Encoded> encodeOneWithIconv(char32_t c) {
    const char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                        static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    char out[8];
    std::size_t outSize = sizeof out;
    if (!converters().encoder.convert(in, sizeof in, out, outSize) || outSize == 0 || outSize > 2) {
        return std::nullopt;
    }
    Encoded e;
    std::copy(out, out + outSize, e.bytes);
    e.size = outSize;
    return e;
}

// A code point as code page 932 bytes, as iconv writes it (one-way codes included). Every
// character of the basic plane is asked of iconv once per thread and kept (the size in the bits
// above the two bytes); code page 932 has no character beyond it.
std::optional<Encoded> encodeOne(char32_t c) {
    if (c >= 0x10000) return std::nullopt;
    constexpr std::uint32_t kUnknown = 0;  // not asked yet (every code has a size of 1 or 2)
    constexpr std::uint32_t kNoCode = 0xFFFFFFFF;
    thread_local std::unique_ptr<std::array<std::uint32_t, 0x10000>> known;
    if (!known) known = std::make_unique<std::array<std::uint32_t, 0x10000>>();
    std::uint32_t& slot = (*known)[c];
    if (slot == kUnknown) {
        const std::optional<Encoded> e = encodeOneWithIconv(c);
        slot = !e ? kNoCode
                  : static_cast<std::uint32_t>(e->size) << 16 |
                        static_cast<std::uint32_t>(static_cast<unsigned char>(e->bytes[0])) << 8 |
                        static_cast<unsigned char>(e->bytes[1]);
    }
    if (slot == kNoCode) return std::nullopt;
    Encoded e;
    e.size = slot >> 16;
    e.bytes[0] = static_cast<char>((slot >> 8) & 0xFF);
    e.bytes[1] = static_cast<char>(slot & 0xFF);
    return e;
}

// The code of `c` when it comes back as `c` from code page 932.
std::optional<Encoded> encodeRoundTrip(char32_t c) {
    auto e = encodeOne(c);
    if (!e) return std::nullopt;
    const auto back = decodeOne(e->bytes, e->size);
    if (!back || *back != c) return std::nullopt;
    return e;
}

// True when `value` is what an encoder writes as a pair. Anything else in two user-defined
// characters is read as the two characters themselves.
bool isPairValue(std::uint32_t value) {
    if (value >= kInvalidByteBase)
        return value >= kInvalidByteBase + 0x80 && value <= kInvalidByteBase + 0xFF;
    if (value < 0x80) return false;
    if (isSurrogate(value)) return !isEscape(value);
    if (value >= kPrivateUseFirst && value <= kPrivateUseLast) return true;
    return !encodeRoundTrip(static_cast<char32_t>(value));
}

// --- code page 932 -> events ------------------------------------------------------------------

// Walks code page 932 text and reports each character (codePoint), each stray byte (stray) and
// each invalid UTF-8 byte carried by a pair (invalidByte).
// How two user-defined characters in a row are read: as the pair a name conversion wrote, or
// (text read from a code page 932 file) as the two characters themselves.
enum class Pairs { Decode, Keep };

template <typename Sink>
void decode(std::string_view text, Sink& sink, Pairs pairs = Pairs::Decode) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            sink.codePoint(b);
            ++i;
            continue;
        }
        if (pairs == Pairs::Decode && isUserLead(b) && i + 3 < n && trailIndex(at(i + 1)) >= 0 &&
            isUserLead(at(i + 2)) && trailIndex(at(i + 3)) >= 0) {
            const std::uint32_t hi = (b - 0xF0u) * 188 + static_cast<std::uint32_t>(trailIndex(at(i + 1)));
            const std::uint32_t lo =
                (at(i + 2) - 0xF0u) * 188 + static_cast<std::uint32_t>(trailIndex(at(i + 3)));
            const std::uint32_t value = hi * kPairRadix + lo;
            if (isPairValue(value)) {
                if (value >= kInvalidByteBase) {
                    sink.invalidByte(static_cast<unsigned char>(value - kInvalidByteBase));
                } else {
                    sink.codePoint(static_cast<char32_t>(value));
                }
                sink.pairRead();
                i += 4;
                continue;
            }
        }
        const std::size_t size = isLeadByte(b) ? 2 : 1;
        std::optional<char32_t> c;
        if (i + size <= n && (size == 1 || trailIndex(at(i + 1)) >= 0)) c = decodeOne(text.data() + i, size);
        if (!c) {
            sink.stray(b);
            ++i;
            continue;
        }
        sink.codePoint(*c);
        i += size;
    }
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

struct Utf8Sink final {
    std::string out;
    bool pairs = false;  // a pair was read
    void codePoint(char32_t c) { appendUtf8(out, c); }
    void stray(unsigned char b) { out += static_cast<char>(b); }
    void invalidByte(unsigned char b) { out += static_cast<char>(b); }
    void pairRead() { pairs = true; }
};

struct ConsoleSink final {
    std::string out;
    void codePoint(char32_t c) {
        if (isSurrogate(c)) {
            out += '?';
        } else {
            appendUtf8(out, c);
        }
    }
    void stray(unsigned char) { out += '?'; }
    void invalidByte(unsigned char) { out += '?'; }
    void pairRead() {}
};

struct Utf16Sink final {
    std::u16string out;
    void codePoint(char32_t c) {
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    void stray(unsigned char b) { out += static_cast<char16_t>(kStrayEscape + b); }
    void invalidByte(unsigned char b) { out += static_cast<char16_t>(kInvalidEscape + b); }
    void pairRead() {}
};

// --- events -> code page 932 ------------------------------------------------------------------

enum class Fit { Lossless, BestFit };

class Encoder final {
public:
    explicit Encoder(Fit fit) : fit_(fit) {}

    void codePoint(char32_t c) {
        if (c < 0x80) {
            out_ += static_cast<char>(c);
            return;
        }
        std::optional<Encoded> e;
        if (!isSurrogate(c)) {
            if (fit_ == Fit::BestFit) {
                e = encodeOne(c);
            } else if (c < kPrivateUseFirst || c > kPrivateUseLast) {
                e = encodeRoundTrip(c);
            }
        }
        if (e) {
            out_.append(e->bytes, e->size);
        } else {
            pair(c);
        }
    }
    void stray(unsigned char b) { out_ += static_cast<char>(b); }
    void invalidByte(unsigned char b) { pair(kInvalidByteBase + b); }

    std::string take(bool* lossy) {
        if (lossy) *lossy = lossy_;
        return std::move(out_);
    }

private:
    void pair(std::uint32_t value) {
        appendPair(out_, value);
        lossy_ = true;
    }

    Fit fit_;
    std::string out_;
    bool lossy_ = false;
};

// Strict UTF-8: overlong forms, surrogates and code points past U+10FFFF are invalid; each byte
// that does not begin a valid sequence is reported on its own, so the bytes can be rebuilt.
template <typename Sink>
void decodeUtf8(std::string_view text, Sink& sink) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto cont = [&](std::size_t i) { return i < text.size() && (at(i) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = at(i);
        if (b < 0x80) {
            sink.codePoint(b);
            ++i;
            continue;
        }
        std::size_t size = 0;
        unsigned char min2 = 0x80, max2 = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            size = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            size = 3;
            if (b == 0xE0) min2 = 0xA0;
            if (b == 0xED) max2 = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            size = 4;
            if (b == 0xF0) min2 = 0x90;
            if (b == 0xF4) max2 = 0x8F;
        }
        bool ok = size > 0 && i + 1 < text.size() && at(i + 1) >= min2 && at(i + 1) <= max2;
        for (std::size_t k = 2; ok && k < size; ++k)
            ok = cont(i + k);
        if (!ok) {
            sink.invalidByte(b);
            ++i;
            continue;
        }
        char32_t c = b & (0xFF >> (size + 1));
        for (std::size_t k = 1; k < size; ++k)
            c = (c << 6) | (at(i + k) & 0x3F);
        sink.codePoint(c);
        i += size;
    }
}

std::string encodeUtf8(std::string_view utf8, Fit fit, bool* lossy) {
    if (isAscii(utf8)) {
        if (lossy) *lossy = false;
        return std::string(utf8);
    }
    Encoder encoder(fit);
    decodeUtf8(utf8, encoder);
    return encoder.take(lossy);
}

std::string encodeUtf16(std::u16string_view text, Fit fit, bool* lossy) {
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    if (std::all_of(p, p + n, [](char16_t c) { return c < 0x80; })) {
        if (lossy) *lossy = false;
        return std::string(p, p + n);
    }
    Encoder encoder(fit);
    for (std::size_t i = 0; i < n; ++i) {
        const auto [point, units] = codePointAt(text, i);
        const char16_t c = p[i];
        if (units == 2) {
            encoder.codePoint(point);
            ++i;
        } else if (c >= kStrayEscape + 0x80 && c <= kStrayEscape + 0xFF) {
            encoder.stray(static_cast<unsigned char>(c - kStrayEscape));
        } else if (c >= kInvalidEscape + 0x80 && c <= kInvalidEscape + 0xFF) {
            encoder.invalidByte(static_cast<unsigned char>(c - kInvalidEscape));
        } else {
            encoder.codePoint(c);
        }
    }
    return encoder.take(lossy);
}

// The character set of the terminal, from the environment's locale (the global locale is left alone).
const std::string& consoleCodeset() {
    static const std::string codeset = [] {
        std::string name = "UTF-8";
        if (locale_t loc = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
            if (const char* cs = ::nl_langinfo_l(CODESET, loc); cs && *cs) name = cs;
            ::freelocale(loc);
        }
        return name;
    }();
    return codeset;
}

}  // namespace

// --- byte classes ------------------------------------------------------------------------------

namespace {

// Whether a UTF-8 path names an entry (a link counts, whatever it points to).
bool entryExists(const std::string& utf8Path) {
    struct stat st {};
    return !utf8Path.empty() && ::lstat(utf8Path.c_str(), &st) == 0;
}

// Whether the folder part of a UTF-8 path is a folder ("" or no "/": the current one).
bool folderExists(const std::string& utf8Path) {
    const std::size_t slash = utf8Path.rfind('/');
    if (slash == std::string::npos) return true;
    const std::string folder = slash == 0 ? std::string("/") : utf8Path.substr(0, slash);
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Length of the character at `i`: a lead byte with a byte after it starts a two-byte character.
std::size_t charSize(std::string_view text, std::size_t i) noexcept {
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

}  // namespace

bool isAscii(std::string_view text) noexcept {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isTrailByteAt(std::string_view text, std::size_t index) noexcept {
    if (index >= text.size()) return false;
    std::size_t i = 0;
    while (i < index) {
        const std::size_t size = charSize(text, i);
        if (i + size > index) return true;
        i += size;
    }
    return false;
}

std::size_t charCount(std::string_view text) noexcept {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += charSize(text, i))
        ++count;
    return count;
}

std::string cutBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    std::size_t end = maxBytes;
    if (end > 0 && isTrailByteAt(text, end)) --end;
    return std::string(text.substr(0, end));
}

std::size_t findBytes(std::string_view text, std::string_view part, std::size_t from) noexcept {
    return text.find(part, from);
}

std::size_t findCharsFromBoundary(std::string_view text, std::string_view part,
                                  std::size_t boundary) noexcept {
    // The byte search is fast; a candidate counts only when the character walk lands on it.
    std::size_t cursor = boundary;
    while (cursor <= text.size()) {
        const std::size_t candidate = text.find(part, cursor);
        if (candidate == std::string_view::npos) return std::string_view::npos;
        while (cursor < candidate)
            cursor += charSize(text, cursor);
        if (cursor == candidate) return candidate;
    }
    return std::string_view::npos;
}

std::size_t findChars(std::string_view text, std::string_view part, std::size_t from) noexcept {
    std::size_t boundary = 0;
    while (boundary < from && boundary < text.size())
        boundary += charSize(text, boundary);
    if (boundary > text.size()) return std::string_view::npos;
    return findCharsFromBoundary(text, part, boundary);
}

// --- conversions -------------------------------------------------------------------------------

std::u16string toUtf16(std::string_view cp932) {
    Utf16Sink sink;
    decode(cp932, sink);
    return std::move(sink.out);
}

std::u16string toUtf16Text(std::string_view cp932) {
    Utf16Sink sink;
    decode(cp932, sink, Pairs::Keep);
    return std::move(sink.out);
}

std::string fromUtf16(std::u16string_view text, bool* lossy) {
    return encodeUtf16(text, Fit::Lossless, lossy);
}

std::string fromUtf16BestFit(std::u16string_view text, bool* lossy) {
    return encodeUtf16(text, Fit::BestFit, lossy);
}

std::u16string toDocumentText(std::u16string_view text, std::u32string* replaced) {
    // What fromUtf16BestFit writes as a code, not as a pair.
    const auto hasCode = [](char32_t c) {
        if (c >= kStrayEscape + 0x80u && c <= kStrayEscape + 0xFFu) return true;
        return !isSurrogate(c) && encodeOne(c).has_value();
    };
    std::u16string out;
    out.reserve(text.size());
    std::unordered_set<char32_t> named;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out += unit;
            continue;
        }
        const auto [c, units] = codePointAt(text, i);
        if (hasCode(c)) {
            out.append(text.substr(i, units));
        } else {
            out += kGetaMark;
            if (replaced && named.insert(c).second) replaced->push_back(c);
        }
        i += units - 1;
    }
    return out;
}

std::string toUtf8(std::string_view cp932) {
    if (isAscii(cp932)) return std::string(cp932);
    Utf8Sink sink;
    decode(cp932, sink);
    if (!sink.pairs || entryExists(sink.out)) return std::move(sink.out);
    // Two user-defined characters that read as a pair may be just that, written on Windows: when
    // only that spelling names an entry (or the folder of a new one), the name is taken so.
    Utf8Sink text;
    decode(cp932, text, Pairs::Keep);
    if (entryExists(text.out) || (folderExists(text.out) && !folderExists(sink.out)))
        return std::move(text.out);
    return std::move(sink.out);
}

std::string fromUtf8(std::string_view utf8) {
    return encodeUtf8(utf8, Fit::Lossless, nullptr);
}

std::string ansi(std::string_view utf8Literal) {
    return encodeUtf8(utf8Literal, Fit::BestFit, nullptr);
}

std::string toConsole(std::string_view cp932) {
    return toConsole(cp932, consoleCodeset());
}

std::string toConsole(std::string_view cp932, const std::string& codeset) {
    std::string utf8;
    if (isAscii(cp932)) {
        utf8 = cp932;
    } else {
        ConsoleSink sink;
        decode(cp932, sink);
        utf8 = std::move(sink.out);
    }
    if (codeset == "UTF-8" || codeset == "utf8" || isAscii(utf8)) return utf8;

    // Another character set: convert what it has, one character at a time, "?" for the rest.
    // Console messages are few, so the converter is opened per message.
    std::optional<Iconv> toTerminal;
    try {
        toTerminal.emplace((codeset + "//TRANSLIT").c_str(), "UTF-8");
    } catch (const SystemCallError&) {
        return utf8;  // a character set iconv does not know: the text as it is
    }
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        const std::size_t size = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char buffer[32];
        std::size_t outSize = sizeof buffer;
        if (i + size <= utf8.size() && toTerminal->convert(utf8.data() + i, size, buffer, outSize)) {
            out.append(buffer, outSize);
        } else {
            out += '?';
        }
        i += size;
    }
    return out;
}

}  // namespace sorvane::platform
