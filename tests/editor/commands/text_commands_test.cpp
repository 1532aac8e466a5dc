/*
 * Tests the line commands that rewrite a whole LineDocument, each run on a VectorDocument of plain
 * lines. They cover restyling heading markers, ini section headings, numbers turned into dots,
 * line clean-ups, dispatch by command id, and the texts for the date and time insertions.
 */
#include "editor/commands/text_commands.h"

#include <gtest/gtest.h>

#include "editor/toc.h"
#include "platform/core/cp932.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using Lines = std::vector<std::string>;

// Copies the lines into a VectorDocument, runs the command on it and returns the resulting lines;
// restyle does the same for procRestyle with its two style choices.
Lines run(Lines lines, void (*command)(LineDocument&)) {
    VectorDocument doc(std::move(lines));
    command(doc);
    return doc.lines();
}

Lines restyle(Lines lines, bool coloured, bool numbered) {
    VectorDocument doc(std::move(lines));
    procRestyle(doc, coloured, numbered);
    return doc.lines();
}

struct RestyleCase {
    const char* name;
    Lines input;
    bool coloured;
    bool numbered;
    Lines expected;
};

// The dots give the level, coloured adds "|" after them and numbered adds the numbers, as in
// ".|1.1". A first line without a marker gets one at level 1, a skipped level closes up, and the
// prefixes ";" and "//" stay in front.
TEST(TextCommands, RestyleMarkers) {
    const std::vector<RestyleCase> cases = {
        {"first line without marker, plain levels", {"Intro"}, false, false, {". Intro"}},
        {"first line without marker, coloured numbers", {"Intro"}, true, true, {".|1 Intro"}},
        {"jump closes up, plain numbers", {". A", "... B"}, false, true, {".1 A", ".1.1 B"}},
        {"kind 2 keeps its prefix", {". Top", ";.. Key"}, true, false, {".| Top", ";..| Key"}},
        {"kind 3 keeps its slashes", {". Top", "//.. Code"}, false, true, {".1 Top", "//.1.1 Code"}},
        {"numbering restarts under a new parent",
         {". A", ".. a1", ".. a2", ". B", ".. b1"},
         false,
         true,
         {".1 A", ".1.1 a1", ".1.2 a2", ".2 B", ".2.1 b1"}},
        {"level 3 in every style", {". A", ".. B", "... C"}, true, true, {".|1 A", ".|1.1 B", ".|1.1.1 C"}},
        {"body lines and empty lines stay",
         {". A", "text", "", ".. B"},
         false,
         false,
         {". A", "text", "", ".. B"}},
        {"leading empty lines go", {"", "", "Title", "body"}, false, false, {". Title", "body"}},
        {"all empty stays", {"", ""}, false, false, {"", ""}},
        {"a numbered first line without dots gets a marker in front",
         {"12 apples"},
         false,
         false,
         {". 12 apples"}},
    };
    for (const RestyleCase& c : cases)
        EXPECT_EQ(restyle(c.input, c.coloured, c.numbered), c.expected) << c.name;
}

// Restyling an already restyled document in any of the four styles gives the same lines as
// restyling the original, so the markers are read back whatever style wrote them.
TEST(TextCommands, RestyleAgainGivesTheSecondStyle) {
    const Lines doc = {"Title", ".. Part", "body", "... Deep", ". Next", ";.. Key"};
    for (const bool coloured : {false, true}) {
        for (const bool numbered : {false, true}) {
            const Lines once = restyle(doc, coloured, numbered);
            for (const bool c2 : {false, true})
                for (const bool n2 : {false, true})
                    EXPECT_EQ(restyle(restyle(doc, c2, n2), coloured, numbered), once);
        }
    }
}

// Levels 1 to 21 are each a child of the one before and numbered. Level 20 reads ".1" twenty
// times, while level 21 is left exactly as written.
TEST(TextCommands, RestyleLeavesHeadingsBeyondTwentyLevels) {
    Lines doc;
    for (int level = 1; level <= 21; ++level)
        doc.push_back(std::string(static_cast<std::size_t>(level), '.') + " h");
    const Lines out = restyle(doc, false, true);
    std::string twenty = ".1";
    for (int level = 2; level <= 20; ++level)
        twenty += ".1";
    EXPECT_EQ(out[19], twenty + " h");
    EXPECT_EQ(out[20], doc[20]);
}

// Only lines of the form [Name] with a non-empty name get a ";. Name" heading before them; "[]"
// and "[x" get none. Running with false removes the added headings and restores the original
// lines.
TEST(TextCommands, IniLevelAddsAndRemovesSectionHeadings) {
    const Lines ini = {"; comment", "[Main]", "a=1", "[Other]", "b=2", "[]", "[x", "[Last]"};
    VectorDocument doc(ini);
    procIniLevel(doc, true);
    EXPECT_EQ(doc.lines(), (Lines{"; comment", ";. Main", "[Main]", "a=1", ";. Other", "[Other]", "b=2", "[]",
                                  "[x", ";. Last", "[Last]"}));
    procIniLevel(doc, false);
    EXPECT_EQ(doc.lines(), ini);

    // The name is the text between a leading "[" and the first "]"; a line that does not start
    // with "[" gives an empty name.
    EXPECT_EQ(iniSectionName("[ab]c"), "ab");
    EXPECT_EQ(iniSectionName("[]"), "");
    EXPECT_EQ(iniSectionName("x[a]"), "");
}

// A leading number with dots becomes one dot per dot in it, followed by "|". For example, "1.2.
// Title" has two dots and gives "..|" before the rest, and "7.7.7" also gives two. A number
// without a dot, or text before the number, leaves the line as it is.
TEST(TextCommands, NumbersBecomeDots) {
    EXPECT_EQ(run({"1.2. Title", "3 No dot", "x1.2 text", "1.\tTab", "", "7.7.7"}, acWordExecute),
              (Lines{"..|  Title", "3 No dot", "x1.2 text", ".| Tab", "", "..| "}));
}

TEST(TextCommands, LineCleanUps) {
    // Duplicates are removed only when adjacent, so the lone "a" between the pairs stays. Blank
    // means empty or only spaces and tabs.
    EXPECT_EQ(run({"a", "a", "b", "a", "a"}, procDeleteDuplicates), (Lines{"a", "b", "a"}));
    EXPECT_EQ(run({"a", "", " \t ", "b", " x "}, procDeleteBlankLines), (Lines{"a", "b", " x "}));
    const std::string kanji = ansi("表");  // its second byte is 0x5C
    // Trailing spaces, tabs and control bytes go, but a line of only spaces is kept whole, and the
    // kanji followed by a space loses only the space.
    EXPECT_EQ(run({"a  \t", "   ", " b\x01\x02", kanji + " ", ""}, procTrimRight),
              (Lines{"a", "   ", " b", kanji, ""}));
    // A space goes before each line starting with a dot; a line already indented stays.
    EXPECT_EQ(run({". a", "b", "..c", " .d"}, procBlankBeforeDot), (Lines{" . a", "b", " ..c", " .d"}));
}

// runLineCommand returns true only for the ids of line commands; the insertion ids, 0 and 19
// return false.
TEST(TextCommands, DispatchByIdAndInsertions) {
    VectorDocument doc(Lines{"x", "x"});
    EXPECT_TRUE(runLineCommand(proc_id::kDeleteDuplicates, doc));
    EXPECT_EQ(doc.lines(), Lines{"x"});
    for (const int id : {proc_id::kDateLong, proc_id::kHtml, 0, 19})
        EXPECT_FALSE(runLineCommand(id, doc)) << id;

    // The moment 2009-06-12 09:05:07 gives a long date with a four-digit year, a short date with
    // two, and times with and without seconds. The long season text swaps the short one's first
    // two characters for "2009", and kWord gives an empty text.
    const platform::DateTime at = platform::EncodeDateTime(2009, 6, 12, 9, 5, 7);
    EXPECT_EQ(insertionText(proc_id::kDateLong, at), "2009.06.12");
    EXPECT_EQ(insertionText(proc_id::kDateShort, at), "09.06.12");
    EXPECT_EQ(insertionText(proc_id::kTimeLong, at), "09:05:07");
    EXPECT_EQ(insertionText(proc_id::kTimeShort, at), "09:05");
    // The week-season date: the same digits as the table of contents' "Today" text.
    const std::string shortSeason = insertionText(proc_id::kSeasonShort, at);
    EXPECT_EQ(shortSeason, todayJumpText(kIdxBaseSeason, at.days(), ""));
    EXPECT_EQ(insertionText(proc_id::kSeasonLong, at), "2009" + shortSeason.substr(2));
    EXPECT_EQ(insertionText(proc_id::kWord, at), "");
}

}  // namespace
}  // namespace sorvane::editor
