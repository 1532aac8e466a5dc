#pragma once
// The run time's string, number and file-name routines with their own semantics: 1-based
// positions, clamping, Pos 0 for "not found", ASCII-only case rules. Algorithms written for
// 1-based strings are transcribed through these helpers.

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::platform {

// --- strings (byte strings, 1-based) ---------------------------------------------------------

// Copy(s, index, count): index < 1 acts as 1; past the end or count <= 0 gives "".
std::string Copy(std::string_view s, long long index, long long count);
// Position (1-based) of the first occurrence of part in s, 0 when absent or part is empty.
int Pos(std::string_view part, std::string_view s) noexcept;
// Position of part at or after offset (1-based), 0 when absent.
int PosEx(std::string_view part, std::string_view s, long long offset) noexcept;
// Delete(s, index, count) in place, with the run time's clamping.
void Delete(std::string& s, long long index, long long count);
// Insert(source, s, index) in place: index < 1 inserts at the front, past the end appends.
void Insert(std::string_view source, std::string& s, long long index);
inline int Length(std::string_view s) noexcept {
    return static_cast<int>(s.size());
}

// a-z only (A-Z for LowerCase); the second byte of a double-byte character is left as it is
// (0x8361 ... 0x837A would otherwise change into other characters).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b) noexcept;
// <0, 0, >0 with ASCII letters folded to upper case, as the run time compared ("_" after "a").
int CompareText(std::string_view a, std::string_view b) noexcept;
std::string Trim(std::string_view s);  // removes bytes <= 0x20 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Every occurrence that starts on a character (never inside a double-byte character).
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// --- numbers ----------------------------------------------------------------------------------

// Decimal integers with an optional sign and surrounding blanks (spaces, tabs), and "$" or "0x"
// hexadecimal, as the run time took them ("$FFFFFFFF" is -1); anything else, or a decimal value
// out of range, throws ConversionError ("「abc」は正しい整数ではありません。").
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue) noexcept;
// StrToInt's rules without the throw: false (and `value` untouched) for text that is not a number.
bool TryStrToInt(std::string_view s, int& value) noexcept;
long long StrToInt64(std::string_view s);
std::string IntToStr(long long value);
// "." as decimal separator whatever the locale; throws ConversionError.
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& value) noexcept;
long long Trunc(double value);
// Round half to even, as the run time did. Trunc and Round throw ConversionError for a value that
// is no number or does not fit.
long long Round(double value);

// --- file names ("/" is the delimiter) --------------------------------------------------------

std::string ExtractFilePath(std::string_view fileName);  // keeps the trailing "/"
std::string ExtractFileDir(std::string_view fileName);   // without it (except for "/")
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);  // with the dot, after the last "/" only
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);
// Absolute against the current folder, "." and ".." removed, links not resolved.
std::string ExpandFileName(std::string_view fileName);
std::string IncludeTrailingPathDelimiter(std::string_view path);
// "/" stays "/" (an empty path would mean the current folder).
std::string ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace sorvane::platform
