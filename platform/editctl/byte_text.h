#pragma once
// Byte columns of code page 932 lines: a double-byte character counts 2 bytes, a tab 1. Display
// columns expand tabs to the next tab stop. Display rows wrap a line at a fixed column. Pure
// functions, so the document algorithms and their tests need no widget.

#include <QString>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The byte column snapped back to the start of its character (never the second byte of a
// double-byte character), clamped to 0..line.size().
int charStartColumn(std::string_view line, int byteColumn) noexcept;

// Display column of a byte column: tabs advance to the next multiple of `tabWidth` (values below 1
// count as 1), a double-byte character takes 2 columns, every other byte 1.
int displayColumn(std::string_view line, int byteColumn, int tabWidth) noexcept;

// Display length of the whole line with tabs expanded (the class library's tabbed length).
int tabbedLength(std::string_view line, int tabWidth) noexcept;

// Start byte of each display row of a line when wrapping at `wrapColumns` display columns
// (tabs expanded). A character that would cross the wrap column starts the next row; a row holds at
// least one character; a double-byte character is never split. The first entry is always 0; an
// empty line, or wrapColumns < 1 (no wrap), gives one row.
std::vector<int> rowStarts(std::string_view line, int wrapColumns, int tabWidth);

// Number of display rows of a line (rowStarts(...).size(), without building the vector).
int rowCountOf(std::string_view line, int wrapColumns, int tabWidth) noexcept;

// Conversion between byte columns of the code page 932 form of `text` and positions (UTF-16
// indexes) in the widget's QString. Each character converts on its own (toQString /
// fromQStringBestFit), so a pair, a stray byte and a surrogate pair each keep their byte width.
// Both clamp: a byte column inside a character gives that character's position.
int byteToCharIndex(const QString& text, int byteColumn);
int charIndexToByte(const QString& text, int charIndex);

}  // namespace sorvane::platform
