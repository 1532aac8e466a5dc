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

std::string UpperCase(std::string_view s);  // a-z only
std::string LowerCase(std::string_view s);  // A-Z only
bool SameText(std::string_view a, std::string_view b) noexcept;
int CompareText(std::string_view a, std::string_view b) noexcept;  // <0, 0, >0, ASCII case ignored
std::string Trim(std::string_view s);                              // removes bytes <= 0x20 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// --- numbers ----------------------------------------------------------------------------------

// Decimal integers with an optional sign and surrounding blanks, and "$" hexadecimal, as the run
// time took them; anything else (or overflow of 32 bits) throws ConversionError.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int defaultValue) noexcept;
long long StrToInt64(std::string_view s);
std::string IntToStr(long long value);
// "." as decimal separator whatever the locale; throws ConversionError.
double StrToFloat(std::string_view s);
bool TryStrToFloat(std::string_view s, double& value) noexcept;
long long Trunc(double value);
// Round half to even, as the run time did.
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
std::string ExcludeTrailingPathDelimiter(std::string_view path);

}  // namespace sorvane::platform
