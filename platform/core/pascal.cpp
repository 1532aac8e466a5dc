/*
 * One-based string routines, integer and floating-point conversion, rounding and file-name
 * handling, working on code page 932 bytes. Case folding and CompareText step over double-byte
 * characters, so a trail byte that looks like an ASCII letter is never folded. The int and int64
 * conversions share parseInteger and differ only in range, hexadecimal width and how they report
 * failure: an exception, a default or false. File names split at the last '/', and ExpandFileName
 * resolves . and .. in the text alone.
 */
#include "platform/core/pascal.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"

namespace sorvane::platform {

namespace {

using Size = std::string_view::size_type;

constexpr char upper(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}
constexpr char lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Applies `fold` to every single-byte character; the second byte of a double-byte character
// (which may be an ASCII letter, as in 0x8361) is left alone.
template <typename Fold>
std::string foldCase(std::string_view s, Fold fold) {
    std::string out(s);
    for (Size i = 0; i < out.size(); ++i) {
        // A lead byte at the very end has no trail byte and goes to fold, which changes only ASCII
        // letters.
        if (isLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
            ++i;
        } else {
            out[i] = fold(out[i]);
        }
    }
    return out;
}

constexpr bool isBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// Only space and tab are stripped here, unlike Trim.
std::string_view stripBlanks(std::string_view s) noexcept {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Parses the run time's integer forms into the range [min, max]; hexadecimal of up to `hexBits`
// bits wraps into the signed range as the run time did ("$FFFFFFFF" is -1).
bool parseInteger(std::string_view s, long long min, long long max, int hexBits, long long& result) noexcept {
    // The sign comes before any '$' or 0x prefix. from_chars into an unsigned type takes no sign,
    // so "+-5" and "$-5" fail, and so does "5 x" because of the trailing text.
    s = stripBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    long long value = 0;
    if (base == 16) {
        // Values at or above the sign bit wrap. With 32 bits, "$FFFFFFFF" gives 4294967295 -
        // 4294967295 - 1 = -1, and "$80000000" gives -2147483648.
        const unsigned long long limit = hexBits == 64 ? ~0ULL : (1ULL << hexBits) - 1;
        if (magnitude > limit) return false;
        if (hexBits == 64) {
            value = static_cast<long long>(magnitude);
        } else {
            const unsigned long long signBit = 1ULL << (hexBits - 1);
            value = magnitude >= signBit
                        ? static_cast<long long>(magnitude) - static_cast<long long>(limit) - 1
                        : static_cast<long long>(magnitude);
        }
        if (negative) {
            // The minus applies after the wrap, so "-$FFFFFFFF" is 1; "-$80000000" would overflow
            // and fails.
            if (value == min) return false;
            value = -value;
        }
    } else {
        // For int the limit is 2147483648 when negative, computed as -(min+1)+1 to avoid negating
        // min, and 2147483647 otherwise. The negation runs unsigned so that the minimum converts.
        const unsigned long long limit =
            negative ? static_cast<unsigned long long>(-(min + 1)) + 1 : static_cast<unsigned long long>(max);
        if (magnitude > limit) return false;
        value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    }
    result = value;
    return true;
}

// A conversion error: the text quoted in Japanese for the user, the run time's English words for
// the trace.
[[noreturn]] void throwNotNumber(std::string_view s, const char* japaneseTail, const char* englishTail) {
    // The user's text is quoted through cutBytes with 64 as the limit; the trace gets all of it in
    // UTF-8.
    throw ConversionError(ansi("「") + cutBytes(s, 64) + ansi(japaneseTail),
                          "'" + toUtf8(s) + "' is not a valid " + englishTail);
}

[[noreturn]] void throwNotInteger(std::string_view s) {
    throwNotNumber(s, "」は正しい整数ではありません。", "integer value");
}

// [blanks][sign]digits[.digits][(e|E)[sign]digits][blanks], with "." as the decimal separator.
bool parseFloat(std::string_view s, double& value) noexcept {
    s = stripBlanks(s);
    std::string text;
    Size i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        // '+' is dropped because from_chars takes no leading '+'.
        if (s[i] == '-') text += '-';
        ++i;
    }
    const auto digits = [&] {
        const Size start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            text += s[i++];
        return i - start;
    };
    Size mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        text += s[i++];
        mantissa += digits();
    }
    // Digits count on both sides of the point, so ".5" and "5." parse, while "." alone, "" and
    // "1e" fail.
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        text += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) text += s[i++];
        if (digits() == 0) return false;
    }
    if (i != s.size()) return false;
    double parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // A value beyond double's range fails instead of giving infinity.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

void checkIntegral(double value) {
    // 2^63 as a double; a value at or past it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // -2^63 passes: it is exact as a double and fits in long long.
    if (!std::isfinite(value) || value >= limit || value < -limit) {
        throw ConversionError("Invalid floating point operation");
    }
}

Size lastSlash(std::string_view fileName) noexcept {
    return fileName.rfind('/');
}

}  // namespace

// --- strings ----------------------------------------------------------------------------------

std::string Copy(std::string_view s, long long index, long long count) {
    const long long length = static_cast<long long>(s.size());
    // Copy("abcdef", 5, 10) gives "ef", and Copy("abc", 0, 2) gives "ab" because index 0 starts at
    // 1.
    if (index < 1) index = 1;
    if (index > length || count <= 0) return {};
    if (count > length - index + 1) count = length - index + 1;
    return std::string(s.substr(static_cast<Size>(index - 1), static_cast<Size>(count)));
}

int Pos(std::string_view part, std::string_view s) noexcept {
    return PosEx(part, s, 1);
}

int PosEx(std::string_view part, std::string_view s, long long offset) noexcept {
    // Gives the one-based position of the first match at or after offset. It gives 0 for an empty
    // part, an offset outside 1..size, or no match.
    if (part.empty() || offset < 1 || offset > static_cast<long long>(s.size())) return 0;
    const Size found = s.find(part, static_cast<Size>(offset - 1));
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

void Delete(std::string& s, long long index, long long count) {
    const long long length = static_cast<long long>(s.size());
    // Unlike Copy, an index outside 1..length does nothing; an overlong count deletes to the end.
    if (index < 1 || index > length || count <= 0) return;
    if (count > length - index + 1) count = length - index + 1;
    s.erase(static_cast<Size>(index - 1), static_cast<Size>(count));
}

void Insert(std::string_view source, std::string& s, long long index) {
    const long long length = static_cast<long long>(s.size());
    if (index < 1) index = 1;
    // The index is clamped to 1..length+1, so a large index appends.
    if (index > length + 1) index = length + 1;
    s.insert(static_cast<Size>(index - 1), source);
}

std::string UpperCase(std::string_view s) {
    return foldCase(s, upper);
}
std::string LowerCase(std::string_view s) {
    return foldCase(s, lower);
}

int CompareText(std::string_view a, std::string_view b) noexcept {
    const Size n = std::min(a.size(), b.size());
    for (Size i = 0; i < n; ++i) {
        // Letters fold to upper case, so "_" sorts after "a" as it did in the run time.
        const auto ca = static_cast<unsigned char>(upper(a[i]));
        const auto cb = static_cast<unsigned char>(upper(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        // The second byte of a double-byte character compares as it is.
        if (isLeadByte(ca) && i + 1 < n) {
            // After equal lead bytes the trail byte compares unfolded.
            ++i;
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
    // When one text is a prefix of the other, the shorter sorts first.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string TrimLeft(std::string_view s) {
    Size i = 0;
    // Every byte up to 0x20, control bytes included, counts as blank.
    while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20)
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    Size n = s.size();
    while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= 0x20)
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    return TrimLeft(TrimRight(s));
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    // An empty search text returns the text unchanged.
    if (from.empty()) return std::string(s);
    std::string out;
    Size start = 0;
    for (Size found = findChars(s, from); found != std::string_view::npos;
         found = findCharsFromBoundary(s, from, found + from.size())) {
        out.append(s.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(s.substr(start));
    return out;
}

// --- numbers ----------------------------------------------------------------------------------

int StrToInt(std::string_view s) {
    long long value = 0;
    // 32-bit hex wraps into int: "$FFFFFFFF" gives -1.
    if (!parseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32, value)) {
        throwNotInteger(s);
    }
    return static_cast<int>(value);
}

int StrToIntDef(std::string_view s, int defaultValue) noexcept {
    long long value = 0;
    if (!parseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32, value)) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

bool TryStrToInt(std::string_view s, int& value) noexcept {
    long long parsed = 0;
    if (!parseInteger(s, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 32, parsed)) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

long long StrToInt64(std::string_view s) {
    long long value = 0;
    if (!parseInteger(s, std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max(), 64,
                      value)) {
        throwNotInteger(s);
    }
    return value;
}

std::string IntToStr(long long value) {
    return std::to_string(value);
}

double StrToFloat(std::string_view s) {
    double value = 0;
    if (!parseFloat(s, value)) throwNotNumber(s, "」は正しい数値ではありません。", "floating point value");
    return value;
}

bool TryStrToFloat(std::string_view s, double& value) noexcept {
    return parseFloat(s, value);
}

long long Trunc(double value) {
    checkIntegral(value);
    // The cast truncates toward zero: -2.9 gives -2.
    return static_cast<long long>(value);
}

long long Round(double value) {
    checkIntegral(value);
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. -2.5 gives floor -3, fraction
    // 0.5 and fmod -1, so the result is -2.
    if (fraction > 0.5) {
        rounded = floor + 1;
    } else if (fraction == 0.5) {
        rounded = std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
    }
    checkIntegral(rounded);
    return static_cast<long long>(rounded);
}

// --- file names -------------------------------------------------------------------------------

std::string ExtractFilePath(std::string_view fileName) {
    const Size slash = lastSlash(fileName);
    // "/a/b.txt" gives "/a/"; a name without a slash gives "".
    return slash == std::string_view::npos ? std::string() : std::string(fileName.substr(0, slash + 1));
}

std::string ExtractFileDir(std::string_view fileName) {
    const Size slash = lastSlash(fileName);
    if (slash == std::string_view::npos) return {};
    // The root keeps its slash: "/x" gives "/".
    return std::string(fileName.substr(0, slash == 0 ? 1 : slash));
}

std::string ExtractFileName(std::string_view fileName) {
    const Size slash = lastSlash(fileName);
    return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
    const Size dot = fileName.rfind('.');
    const Size slash = lastSlash(fileName);
    // Only a dot after the last slash counts, and it is kept: "a.b/c" gives "", "x.tar.gz" gives
    // ".gz".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension) {
    const std::string ext = ExtractFileExt(fileName);
    // The extension is appended as given: ("a.txt", ".bak") gives "a.bak".
    std::string out(fileName.substr(0, fileName.size() - ext.size()));
    out.append(extension);
    return out;
}

std::string ExpandFileName(std::string_view fileName) {
    if (fileName.empty()) return {};
    std::string full;
    if (fileName.front() != '/') {
        std::vector<char> buffer(4096);
        // The buffer doubles while getcwd reports ERANGE; any other failure returns the name
        // unchanged.
        while (!::getcwd(buffer.data(), buffer.size())) {
            if (errno != ERANGE) return std::string(fileName);
            buffer.resize(buffer.size() * 2);
        }
        full = IncludeTrailingPathDelimiter(fromUtf8(buffer.data()));
    }
    full.append(fileName);

    std::vector<std::string_view> parts;
    std::string_view rest(full);
    while (!rest.empty()) {
        const Size slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        // Empty parts and "." are dropped, and ".." drops the last part kept but never goes above
        // the root. With cwd "/home/u", "../x/./y/" gives "/home/x/y/".
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const auto part : parts) {
        out += '/';
        out.append(part);
    }
    // A trailing slash on the input is kept, and a path that reduces to nothing becomes "/".
    if (out.empty() || full.back() == '/') out += '/';
    return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string out(path);
    if (out.empty() || out.back() != '/') out += '/';
    return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    // Removes one trailing slash and leaves the root "/" as it is.
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

}  // namespace sorvane::platform
