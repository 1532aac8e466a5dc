#pragma once
// The text processing commands of the editor window's processing list: restyling of the heading
// markers, the ini-section headings, the number-to-dots conversion, four line clean-ups and the
// date and time texts. Pure: they work on a LineDocument.

#include <string>
#include <string_view>

#include "editor/commands/line_document.h"
#include "platform/core/datetime.h"

namespace sorvane::editor {

// Ids of the processing commands (the values the func keys name).
namespace proc_id {
inline constexpr int kColouredPoint = 1;
inline constexpr int kColouredLevel = 2;
inline constexpr int kPlainPoint = 3;
inline constexpr int kPlainLevel = 4;
inline constexpr int kDateLong = 5;
inline constexpr int kDateShort = 6;
inline constexpr int kSeasonLong = 7;
inline constexpr int kSeasonShort = 8;
inline constexpr int kTimeLong = 9;
inline constexpr int kTimeShort = 10;
inline constexpr int kIniAdd = 11;
inline constexpr int kIniRemove = 12;
inline constexpr int kWord = 13;
inline constexpr int kHtml = 14;
inline constexpr int kDeleteDuplicates = 15;
inline constexpr int kDeleteBlankLines = 16;
inline constexpr int kTrimRight = 17;
inline constexpr int kBlankBeforeDot = 18;
}  // namespace proc_id

// The new marker of a heading of `level` in the chosen style; advances the heading counters
// (PointCounter[level] + 1, the deeper ones zeroed).
std::string markerMake(int level, bool coloured, bool numbered);

// Restyles every heading marker; the first non-empty line becomes a level-1 heading, empty lines
// in front of it go, numbering restarts from 1 and a jump of several levels closes up to one.
void procRestyle(LineDocument& doc, bool coloured, bool numbered);

// The name of an ini section line ("[Name]" with its "]" at character 3 or later); "" otherwise.
std::string iniSectionName(std::string_view line);
// add: a line ";. " + name above every section line; remove: every line beginning with ";." goes.
void procIniLevel(LineDocument& doc, bool add);

// "1.2. Title" -> "..|  Title": the leading run of digits, dots and tabs of a line that begins with
// a digit becomes as many dots as it holds, then "| " (a run without a dot stays).
void acWordExecute(LineDocument& doc);

// Neighbouring repeats (byte for byte) of a line go.
void procDeleteDuplicates(LineDocument& doc);
// Lines that are empty or hold only blanks and tabs go.
void procDeleteBlankLines(LineDocument& doc);
// Trailing blanks, tabs and control characters go from every line holding something else.
void procTrimRight(LineDocument& doc);
// A blank goes in front of every line that begins with ".".
void procBlankBeforeDot(LineDocument& doc);

// Runs command `id` when it is one of the line commands above (1-4, 11-13, 15-18); false for any
// other id (the insertions, the HTML export, unknown ids).
bool runLineCommand(int id, LineDocument& doc);

// The text that the date and time commands (5-10) insert at `now`; "" for any other id.
std::string insertionText(int id, platform::DateTime now);

}  // namespace sorvane::editor
