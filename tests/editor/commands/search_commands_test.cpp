/*
 * Tests EdSearchCommands on a TEditor with its dialogs scripted. The fixture's replace dialog
 * hands back the request queued by answerDialog, or returns false when none is queued.
 * ScriptedDialogs records every message box and replies with the answers queued for it. Through
 * acSearchReplaceExecute and acSearchDownExecute, the cases check several things: the question and
 * not-found texts, where the question box is placed, when a command only searches, and the
 * editor's hit style while asking and after. They also check that a bulk replace gives the same
 * lines and caret as replacing one hit at a time and undoes in one step.
 */
#include "editor/commands/search_commands.h"

#include <gtest/gtest.h>

#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using platform::HitStyle;
using platform::ModalResult;
using platform::TextPos;
using Lines = std::vector<std::string>;

// The search commands on an editor, with a scripted replace dialog and scripted message boxes.
class SearchCommands : public ::testing::Test {
protected:
    // scoped_ is built from dialogs_, which is declared before it, so it puts the scripted dialogs
    // in place for the test's lifetime. The dialog callback counts its runs, records the
    // intoDocument flag it was handed, and copies in the queued request.
    SearchCommands() : scoped_(dialogs_) {
        editor_.resize(400, 300);
        commands_.setReplaceDialog([this](std::string& s, std::string& r, unsigned& o, ReplaceFlags& f) {
            ++dialogRuns_;
            intoDocument_ = f.intoDocument;
            if (!next_) return false;
            s = next_->searchText;
            r = next_->replaceText;
            o = next_->options;
            f.replaceMode = next_->replaceMode;
            f.replaceAllMode = next_->replaceAllMode;
            return true;
        });
    }

    // next_ is never cleared by the callback, so every later dialog run returns this same request
    // until another one is queued.
    void answerDialog(std::string search, std::string replace, unsigned options, bool replaceMode,
                      bool allMode) {
        next_ = ReplaceRequest{std::move(search), std::move(replace), options, replaceMode, allMode};
    }

    // Returns the texts of all message boxes shown so far, in the order they appeared.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& m : dialogs_.messages())
            texts.push_back(m.text);
        return texts;
    }

    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService scoped_;
    platform::TEditor editor_;
    // commands_ is declared after editor_, so the editor it is given already exists.
    EdSearchCommands commands_{editor_};
    std::optional<ReplaceRequest> next_;
    int dialogRuns_ = 0;
    std::optional<bool> intoDocument_;  // as the command told the dialog
};

// The dialog learns where its replace text goes: a document, or (the renamer's) list of names.
TEST_F(SearchCommands, TheReplaceTextGoesWhereTheEditorsTextForm) {
    // With the editor's default text form, the dialog is told the text goes into a document.
    // Switching to Names flips the flag. No request is queued, so each run returns false and
    // nothing is searched.
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(intoDocument_, true);
    editor_.setTextForm(platform::TEditor::TextForm::Names);
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(intoDocument_, false);
}

// replaceQuestion and notFoundMessage build the box texts with CR LF between their two lines.
TEST_F(SearchCommands, MessagesAndQuestionPlacement) {
    EXPECT_EQ(replaceQuestion("a", "b"), " a " + ansi("  を") + "\r\n b " + ansi("  に 置き換えますか？"));
    EXPECT_EQ(notFoundMessage("x"), ansi("検索文字列  ' ") + "x '\r\n" + ansi("は見つかりませんでした。"));

    // Worked placement for a 300 by 120 box. For a caret with top 400, the box top is 400 - 120 -
    // 16 = 264. For a caret with top 50 there is no room above, so the box top is 66. x is the
    // caret's right edge, 102, unless that is too near the right side, where x becomes 1024 - 300
    // - 4 = 720.
    const QRect screen(0, 0, 1024, 768);
    const QSize box(300, 120);
    // Above the caret: its height and one row higher.
    EXPECT_EQ(questionTopLeft(QRect(100, 400, 2, 16), 16, box, screen), QPoint(102, 264));
    // Near the top edge: below the caret, one row lower.
    EXPECT_EQ(questionTopLeft(QRect(100, 50, 2, 16), 16, box, screen), QPoint(102, 66));
    // Near the right edge: the screen width - its width - 4.
    EXPECT_EQ(questionTopLeft(QRect(900, 400, 2, 16), 16, box, screen), QPoint(720, 264));
}

// The first question is answered No and the second All, so the first "cat" stays and the last two
// are replaced, the last without asking. The loop then ends with the not-found message. While each
// box is open the editor uses the Draw hit style. The Caret style set before is back afterwards,
// and the document is marked modified.
TEST_F(SearchCommands, ReplaceAllWithQuestionsAndTheHitStyleBack) {
    editor_.setLines({"cat cat", "cat"});
    editor_.setHitStyle(HitStyle::Caret);
    answerDialog("cat", "dog", 1 | 32 | 64, true, true);
    dialogs_.queueAnswer(ModalResult::No);
    dialogs_.queueAnswer(ModalResult::All);
    std::vector<HitStyle> stylesWhileAsking;
    dialogs_.whileOpen = [&](const platform::MessageRequest&) {
        stylesWhileAsking.push_back(editor_.hitStyle());
    };
    commands_.acSearchReplaceExecute(true);

    EXPECT_EQ(editor_.lineList(), (Lines{"cat dog", "dog"}));
    ASSERT_EQ(dialogs_.messages().size(), 3u);  // two questions, then the not-found message
    EXPECT_EQ(dialogs_.messages()[0].text, replaceQuestion("cat", "dog"));
    // The question offers All as its last button and is shown at a given point.
    EXPECT_EQ(dialogs_.messages()[0].buttons.back(), ModalResult::All);
    EXPECT_TRUE(dialogs_.messages()[0].at.has_value());
    EXPECT_EQ(dialogs_.messages()[2].text, notFoundMessage("cat"));
    EXPECT_EQ(stylesWhileAsking, (std::vector<HitStyle>{HitStyle::Draw, HitStyle::Draw, HitStyle::Draw}));
    EXPECT_EQ(editor_.hitStyle(), HitStyle::Caret);
    EXPECT_TRUE(editor_.modified());
}

// Yes then Cancel changes only the first 'a' and shows no not-found box. The second request has
// its all-mode flag off, so exactly one hit is changed.
TEST_F(SearchCommands, CancelStopsAtOnceAndOneReplacesOnlyOne) {
    editor_.setLines({"a a a"});
    answerDialog("a", "b", 1 | 32 | 64, true, true);
    dialogs_.queueAnswer(ModalResult::Yes);
    dialogs_.queueAnswer(ModalResult::Cancel);
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(editor_.lineList(), Lines{"b a a"});
    EXPECT_EQ(dialogs_.messages().size(), 2u);  // no not-found message after Cancel

    editor_.setLines({"a a a"});
    answerDialog("a", "b", 1 | 16, true, false);
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(editor_.lineList(), Lines{"b a a"});
}

TEST_F(SearchCommands, SearchOnlyWhenReplacingIsNotAllowedOrNotChosen) {
    // Modes 1 to 4 with the edit mode off and on.
    EXPECT_TRUE(replaceAllowed(1, false));
    // Mode 1 allows replacing whether or not editing is on. Mode 2 allows it only with editing on,
    // and modes 3 and 4 not even then.
    EXPECT_FALSE(replaceAllowed(2, false));
    EXPECT_TRUE(replaceAllowed(2, true));
    EXPECT_FALSE(replaceAllowed(3, true));
    EXPECT_FALSE(replaceAllowed(4, true));

    // Both passes only search: the first because replacing is not allowed, the second because
    // replace mode is off. Either way the first "find" is selected and the caret ends after it, at
    // column 6.
    for (const bool allowed : {false, true}) {
        editor_.setLines({"x find find"});
        editor_.setCaret(0, 0);
        // "置換" in viewer mode, or "検索" with a replace text typed in: only the search.
        answerDialog("find", "put", 1 | 16, !allowed, false);
        commands_.acSearchReplaceExecute(allowed);
        EXPECT_EQ(editor_.lineList(), Lines{"x find find"});
        EXPECT_EQ(editor_.selText(), "find");
        EXPECT_EQ(editor_.caret(), (TextPos{0, 6}));
    }
    // F3 repeats from the caret with the same options.
    commands_.acSearchDownExecute(true);
    EXPECT_EQ(editor_.caret(), (TextPos{0, 11}));
    EXPECT_TRUE(messageTexts().empty());
    // The third search runs off the end of the text and shows a single not-found message. The
    // dialog ran only for the two replace commands, never for F3.
    commands_.acSearchDownExecute(true);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{notFoundMessage("find")});
    EXPECT_EQ(dialogRuns_, 2);
}

// With no search text yet, F3 first runs the dialog. The selection made before the dialog is found
// first: the new selection starts at {0, 3} rather than at the "ab" at column 0.
TEST_F(SearchCommands, F3WithoutATextRunsTheDialogAndSelectionIsTheFirstCandidate) {
    editor_.setLines({"ab ab"});
    editor_.select(0, 3, 2);
    answerDialog("ab", "", 1 | 16, false, false);
    commands_.acSearchDownExecute(true);
    EXPECT_EQ(dialogRuns_, 1);
    // The selected text is found first: the caret went to the selection's start.
    EXPECT_EQ(editor_.selStart(), (TextPos{0, 3}));
}

// A backward replace all from {1, 1} turns every 'a' into "aa" exactly once and leaves the caret
// at the start of the document.
TEST_F(SearchCommands, BackwardReplaceAllOfATextByOneHoldingIt) {
    editor_.setLines({"a-a", "a"});
    editor_.setCaret(1, 1);
    answerDialog("a", "aa", 32, true, true);
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(editor_.lineList(), (Lines{"aa-aa", "aa"}));
    EXPECT_EQ(editor_.caret(), (TextPos{0, 0}));
}

// Every 'x' becomes a double-byte character and the lines are written back to a file, while the
// untouched line keeps its bytes. "全" is two bytes, so the caret after the last replacement is at
// column 2 + 5 + 2 = 9. A single undo brings back all three original lines.
TEST_F(SearchCommands, ReplaceAllInOneUndoStepKeepsUntouchedBytes) {
    // 0x87 0x90 is an NEC duplicate that a trip through Unicode would change.
    const std::string nec = "\x87\x90 keep";
    sorvane::testing::TempDir dir;
    const std::string path = dir.write("doc.txt", "one x\r\n" + nec + "\r\nx two x\r\n");
    editor_.loadFromFile(path);
    answerDialog("x", ansi("全"), 1 | 32, true, true);
    commands_.acSearchReplaceExecute(true);
    EXPECT_EQ(editor_.lineList(), (Lines{ansi("one 全"), nec, ansi("全 two 全")}));
    EXPECT_EQ(editor_.caret(), (TextPos{2, 9}));
    editor_.listToFile(dir.file("out.txt"));
    EXPECT_EQ(sorvane::testing::readFile(dir.file("out.txt")),
              ansi("one 全") + "\r\n" + nec + "\r\n" + ansi("全 two 全") + "\r\n");
    editor_.undoLast();
    EXPECT_EQ(editor_.lineList(), (Lines{"one x", nec, "x two x"}));
}

// Each case replaces the same text twice: first by looping findNext and replaceOne from the caret,
// then with one call to replaceRemaining. The lines and caret must agree between the two. The
// cases cover empty, CR LF and growing replacements, backward searches starting inside the text,
// and a hit across lines.
TEST_F(SearchCommands, BulkReplacementMatchesOneByOne) {
    const Lines doc = {"aXbXc", "", "X", "no", "XX", "x"};
    struct Case {
        std::string text;
        std::string by;
        unsigned options;
        TextPos caret;
    };
    const std::vector<Case> cases = {
        {"X", "", 1, {0, 0}},
        {"X", "--", 1, {0, 2}},
        {"x", "y", 1 | 2, {0, 0}},
        {"X", "\r\n", 1, {0, 0}},
        {"b X c", "_", 1 | 128 | 256, {0, 0}},
        {"X", "XY", 0, {5, 1}},
        {"X", "", 0, {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + "/" + c.by + "/" + std::to_string(c.options));
        // One target serves both passes. setLines and setCaret reset the editor before each pass.
        EditorReplaceTarget target(editor_);
        // One by one through the editor's own search and selection.
        editor_.setLines(doc);
        editor_.setCaret(c.caret.line, c.caret.col);
        while (target.findNext(c.text, c.options))
            target.replaceOne(c.by, c.options);
        const Lines expected = editor_.lineList();
        const TextPos expectedCaret = editor_.caret();
        // All at once.
        editor_.setLines(doc);
        editor_.setCaret(c.caret.line, c.caret.col);
        target.replaceRemaining(c.text, c.by, c.options);
        EXPECT_EQ(editor_.lineList(), expected);
        EXPECT_EQ(editor_.caret(), expectedCaret);
        // This rules out a case that finds nothing, where both passes would agree without testing
        // anything.
        EXPECT_NE(expected, doc);
    }
}

}  // namespace
}  // namespace sorvane::editor
