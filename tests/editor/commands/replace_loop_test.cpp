/*
 * Tests runReplaceLoop against LinesReplaceTarget, a target over a plain vector of lines. The
 * target keeps a caret, answers each replace question from a queued list, and counts questions,
 * replacements and not-found ends in its stats. The replace helper runs one request on its own
 * copy of the lines and returns the changed lines, how the loop ended and the counts. The last
 * cases check that spliceLines breaks lines where the inserted text holds line breaks. They also
 * check that the line-by-line findHit returns what platform::findText returns for the same
 * pattern, options and start.
 */
#include "editor/commands/replace_loop.h"

#include <gtest/gtest.h>

#include "editor/commands/search_settings.h"
#include "platform/core/cp932.h"

namespace sorvane::editor {
namespace {

using Lines = std::vector<std::string>;
using platform::SearchHit;
using platform::TextPos;

// These are option bits for a request. Cases that leave kForward out search backward.
constexpr unsigned kForward = 1;
constexpr unsigned kOne = replace_option::kReplaceOne;
constexpr unsigned kAll = replace_option::kReplaceAll;
constexpr unsigned kConfirm = replace_option::kConfirm;

// Holds what one run leaves behind: the lines after it, how the loop ended and the counts the
// target kept.
struct Outcome {
    Lines lines;
    ReplaceEnd end;
    LinesReplaceTarget::Stats stats;
};

// The lines are taken by value so every case starts from its own copy, which the target edits in
// place. The answers reply to the target's questions in order. The caret is where the search
// starts.
Outcome replace(Lines lines, const std::string& text, const std::string& by, unsigned options,
                bool replaceMode, bool allMode, std::vector<ReplaceAnswer> answers = {}, TextPos caret = {}) {
    LinesReplaceTarget target(lines, caret);
    target.answers = std::move(answers);
    ReplaceRequest request{text, by, options, replaceMode, allMode};
    const ReplaceEnd end = runReplaceLoop(target, request);
    return {lines, end, target.stats()};
}

// Without replace mode the loop only finds. It stops at the first hit with the caret just after
// it, at column 3 for "abc" at column 0, and the lines stay unchanged.
TEST(ReplaceLoop, SearchOnlyStopsAtTheFirstHit) {
    Lines lines = {"abc abc"};
    LinesReplaceTarget target(lines, {});
    ReplaceRequest request{"abc", "X", kForward | kOne, false, false};
    EXPECT_EQ(runReplaceLoop(target, request), ReplaceEnd::Shown);
    EXPECT_EQ(lines, Lines{"abc abc"});
    EXPECT_EQ(target.caret(), (TextPos{0, 3}));
    // Search only with the replace-all bit still only searches.
    request.options = kForward | kAll;
    EXPECT_EQ(runReplaceLoop(target, request), ReplaceEnd::Shown);
    // The second run goes on from the caret to the hit ending at column 7. The third run finds
    // nothing, ends NotFound and counts that once.
    EXPECT_EQ(target.caret(), (TextPos{0, 7}));
    EXPECT_EQ(runReplaceLoop(target, request), ReplaceEnd::NotFound);
    EXPECT_EQ(target.stats().notFound, 1);
}

// Replace one changes only the first of the three hits and ends Shown. Replace all changes all
// three, and its loop only stops when the search fails, so it ends NotFound with one not-found
// counted.
TEST(ReplaceLoop, ReplaceOneAndReplaceAll) {
    const Outcome one = replace({"a b a", "a"}, "a", "xy", kForward | kOne, true, false);
    EXPECT_EQ(one.lines, (Lines{"xy b a", "a"}));
    EXPECT_EQ(one.end, ReplaceEnd::Shown);

    const Outcome all = replace({"a b a", "a"}, "a", "xy", kForward | kAll, true, true);
    EXPECT_EQ(all.lines, (Lines{"xy b xy", "xy"}));
    EXPECT_EQ(all.end, ReplaceEnd::NotFound);
    EXPECT_EQ(all.stats.replacements, 3);
    EXPECT_EQ(all.stats.notFound, 1);

    // From the caret onwards only.
    const Outcome rest = replace({"a a", "a"}, "a", "b", kForward | kAll, true, true, {}, {0, 1});
    // The caret at column 1 lies past the first 'a' of "a a", so that one stays.
    EXPECT_EQ(rest.lines, (Lines{"a b", "b"}));
}

TEST(ReplaceLoop, QuestionAnswers) {
    // No skips a hit, All replaces the rest without asking.
    const Outcome noThenAll = replace({"a a a a"}, "a", "b", kForward | kAll | kConfirm, true, true,
                                      {ReplaceAnswer::No, ReplaceAnswer::All});
    // The first hit gets No and stays, and the second gets All. The third and fourth then follow
    // without a question, so only two questions are counted.
    EXPECT_EQ(noThenAll.lines, Lines{"a b b b"});
    EXPECT_EQ(noThenAll.stats.questions, 2);
    EXPECT_EQ(noThenAll.end, ReplaceEnd::NotFound);

    const Outcome cancel = replace({"a a a"}, "a", "b", kForward | kAll | kConfirm, true, true,
                                   {ReplaceAnswer::Yes, ReplaceAnswer::Cancel});
    // A Cancel after a Yes stops at once. Only the first hit changed, the loop ends Cancelled, and
    // no not-found is counted.
    EXPECT_EQ(cancel.lines, Lines{"b a a"});
    EXPECT_EQ(cancel.end, ReplaceEnd::Cancelled);
    EXPECT_EQ(cancel.stats.notFound, 0);

    // "置換" with the question: one replacement at most.
    const Outcome single =
        replace({"a a"}, "a", "b", kForward | kOne | kConfirm, true, false, {ReplaceAnswer::Yes});
    EXPECT_EQ(single.lines, Lines{"b a"});
    EXPECT_EQ(single.end, ReplaceEnd::Shown);
}

// A replacement that holds the search text must never be found again. Backward from {1, 1} and
// forward alike, each 'a' becomes "aa" exactly once, making three replacements. Removing "aa" from
// "aaaa" takes both pairs and leaves an empty line in place.
TEST(ReplaceLoop, ReplacementsHoldingTheTextNeverLoop) {
    const Outcome backward = replace({"a-a", "a"}, "a", "aa", kAll, true, true, {}, {1, 1});
    EXPECT_EQ(backward.lines, (Lines{"aa-aa", "aa"}));
    EXPECT_EQ(backward.stats.replacements, 3);
    const Outcome forward = replace({"a-a", "a"}, "a", "aa", kForward | kAll, true, true);
    EXPECT_EQ(forward.lines, (Lines{"aa-aa", "aa"}));
    const Outcome shrink = replace({"aaaa"}, "aa", "", kForward | kAll, true, true);
    EXPECT_EQ(shrink.lines, Lines{""});
}

TEST(ReplaceLoop, LineBreaksInHitsAndReplacements) {
    // Bit 128 lets a hit span lines; a replacement with CR LF breaks the line.
    const Outcome joined = replace({"ab", "cd"}, "bc", "-", kForward | kAll | 128 | 256, true, true);
    EXPECT_EQ(joined.lines, Lines{"a-d"});
    const Outcome split = replace({"a,b"}, ",", "\r\n", kForward | kAll, true, true);
    EXPECT_EQ(split.lines, (Lines{"a", "b"}));

    Lines lines = {"x1y", "z"};
    EXPECT_EQ(spliceLines(lines, SearchHit{{0, 1}, {0, 2}}, "A\nB\rC"), (TextPos{2, 1}));
    EXPECT_EQ(lines, (Lines{"xA", "B", "Cy", "z"}));
}

// Compares findHit with platform::findText for every pattern, option set and start. The lines
// include an empty line, a line of double-byte characters, single-byte katakana and a start at the
// end of the last line. Each failure prints the pattern, options and start.
TEST(ReplaceLoop, LineByLineSearchFindsWhatTheMatcherFinds) {
    const std::string zen = platform::ansi("ＡＢＣ　表示");
    const Lines lines = {"abc ABC", "", zen, "x abcd abc", "\xB1\xB2 abc", "ab c", "a", "bc"};
    const std::vector<std::string> patterns = {"abc", "ABC", "b c", platform::ansi("表示"), "ABC ", "bc"};
    const std::vector<unsigned> optionSets = {0, 1, 2, 3, 5, 9, 1 | 256, 4 | 8 | 1, 2 | 4};
    for (const std::string& pattern : patterns) {
        for (const unsigned options : optionSets) {
            for (const TextPos from : {TextPos{0, 0}, TextPos{0, 4}, TextPos{3, 5}, TextPos{7, 2}}) {
                EXPECT_EQ(findHit(lines, pattern, options, from),
                          platform::findText(lines, pattern, options, from))
                    << pattern << " " << options << " " << from.line << ":" << from.col;
            }
        }
    }
}

}  // namespace
}  // namespace sorvane::editor
