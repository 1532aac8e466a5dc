#include "platform/editctl/editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/editctl/byte_text.h"
#include "tests/support/document_bytes.h"
#include "tests/support/temp_dir.h"

namespace sp = sorvane::platform;
using sorvane::testing::getaMarks;
using sorvane::testing::holdsUserDefined;
using sorvane::testing::readFile;
using sorvane::testing::TempDir;
using sp::ansi;
using sp::TEditor;
using sp::TextPos;

namespace {

// A file that does not survive a trip through Unicode: NEC and IBM duplicates (87 90 "≒", ED 40),
// stray bytes (80, FD) and half-width katakana, between ordinary lines and an empty one.
std::string awkwardFile() {
    return "abc\r\n" + ansi("日本語のテキスト") + "\r\n" + std::string("\x87\x90\xED\x40", 4) + "\r\n" +
           std::string("x\x80y\xFDz", 5) + "\r\n\r\n" + std::string("\xB1\xB2", 2) + "\r\n";
}

std::vector<std::string> linesOf(const TEditor& editor) {
    return editor.lineList();
}

TEST(TEditor, UntouchedDocumentSavesByteForByte) {
    TempDir dir;
    const std::string bytes = awkwardFile();
    const std::string in = dir.write("in.txt", bytes);
    TEditor editor;
    editor.loadFromFile(in);
    EXPECT_EQ(editor.lineCount(), 6);
    EXPECT_FALSE(editor.modified());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.lineText(2), std::string("\x87\x90\xED\x40", 4));
    EXPECT_EQ(editor.lineText(3), std::string("x\x80y\xFDz", 5));
    EXPECT_EQ(editor.text(), bytes);
    editor.listToFile(dir.file("out.txt"));
    EXPECT_EQ(readFile(dir.file("out.txt")), bytes);
}

TEST(TEditor, UserDefinedCharactersShowAsThemselvesAndSurviveAnEdit) {
    TempDir dir;
    const std::string udc("\xF0\x40\xF9\xFC", 4);  // two user-defined characters from Windows
    TEditor editor;
    editor.loadFromFile(dir.write("in.txt", "a" + udc + "\r\n"));
    const QString shown = editor.document()->findBlockByNumber(0).text();
    EXPECT_EQ(shown, QStringLiteral("a") + QChar(0xE000) + QChar(0xE757));
    EXPECT_EQ(editor.lineText(0), "a" + udc);
    editor.setCaret(0, 5);
    editor.insertAtCaret("b");  // the edited line is encoded again
    EXPECT_EQ(editor.lineText(0), "a" + udc + "b");
    EXPECT_EQ(editor.document()->findBlockByNumber(0).text().size(), 4);
}

TEST(TEditor, LineBreaksOfAnyKindLoadAndSaveAsCrLf) {
    TempDir dir;
    TEditor editor;
    editor.loadFromFile(dir.write("in.txt", "a\nb\rc\r\nd"));
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"a", "b", "c", "d"}));
    editor.listToFile(dir.file("out.txt"));
    EXPECT_EQ(readFile(dir.file("out.txt")), "a\r\nb\r\nc\r\nd\r\n");
    EXPECT_THROW(editor.loadFromFile(dir.file("missing.txt")), sp::IoError);
    EXPECT_EQ(editor.lineCount(), 4);  // a failed load leaves the text

    const struct {
        std::string file;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\r\nb\r", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"\n\rx", {"", "", "x"}},
        {"no break", {"no break"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        editor.loadFromFile(dir.write("case.txt", c.file));
        EXPECT_EQ(linesOf(editor), c.lines);
    }
}

TEST(TEditor, LineCountFollowsTheStringListRule) {
    TEditor editor;
    EXPECT_EQ(editor.lineCount(), 0);
    editor.setLines({"a", "b"});
    EXPECT_EQ(editor.lineCount(), 2);
    EXPECT_EQ(editor.text(), "a\r\nb\r\n");
    editor.setLines({""});
    EXPECT_EQ(editor.lineCount(), 1);
    editor.setLines({"a\r\nb", "c"});  // a line break inside a given line ends it
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"a", "b", "c"}));
    // Text typed after the last line break opens a line.
    editor.setLines({"a"});
    editor.setCaret(1, 0);
    editor.insertAtCaret("b");
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"a", "b"}));
    editor.clearText();
    EXPECT_EQ(editor.lineCount(), 0);
    EXPECT_TRUE(editor.modified());
    EXPECT_EQ(editor.lineText(5), "");
}

TEST(TEditor, EditedLinesAreEncodedAndTheOthersKeepTheirBytes) {
    TempDir dir;
    TEditor editor;
    editor.loadFromFile(dir.write("in.txt", awkwardFile()));
    QSignalSpy spy(&editor, &TEditor::modifiedChanged);

    // A line break typed in front of the duplicates' line moves it down untouched.
    editor.setCaret(2, 0);
    editor.setSelText("\r\n");
    EXPECT_TRUE(editor.modified());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_EQ(editor.lineText(2), "");
    EXPECT_EQ(editor.lineText(3), std::string("\x87\x90\xED\x40", 4));

    // Editing that line writes it in code page 932: the duplicates take their standard codes.
    editor.setCaret(3, 4);
    editor.insertAtCaret(ansi("＃"));
    EXPECT_EQ(editor.lineText(3), std::string("\x81\xE0\xFA\x5C", 4) + ansi("＃"));
    EXPECT_EQ(editor.lineText(4), std::string("x\x80y\xFDz", 5));  // a stray byte survives next door
    EXPECT_EQ(editor.lineText(1), ansi("日本語のテキスト"));

    // Undoing both edits gives the original bytes back.
    editor.undoLast();
    editor.undoLast();
    EXPECT_EQ(editor.text(), awkwardFile());

    // Deleting a whole line keeps the neighbours' bytes, and undoing it brings its own back.
    editor.deleteLine(2);
    EXPECT_EQ(editor.lineText(2), std::string("x\x80y\xFDz", 5));
    EXPECT_EQ(editor.lineCount(), 5);
    editor.undoLast();
    EXPECT_EQ(editor.text(), awkwardFile());

    // So does a line cut and pasted elsewhere.
    editor.select(2, 0, 5);  // the line and its break
    editor.cut();
    editor.setCaret(0, 0);
    editor.paste();
    EXPECT_EQ(editor.lineText(0), std::string("\x87\x90\xED\x40", 4));
    EXPECT_EQ(editor.lineText(1), "abc");
}

// Two lines that show the same character from different codes (NEC 87 90 and JIS 81 E0 are both
// "≒"): whatever goes away and comes back, undo puts each line's own bytes back.
TEST(TEditor, UndoGivesEachLookAlikeLineItsOwnBytes) {
    TempDir dir;
    const std::string nec("\x87\x90", 2);
    const std::string jis("\x81\xE0", 2);
    const std::string file = "x\r\n" + nec + "\r\n" + jis + "\r\n" + nec + "\r\ny\r\n";
    TEditor editor;
    editor.loadFromFile(dir.write("same.txt", file));
    // Removed or replaced from the start of the text or from inside "x", over one to three lines.
    const struct {
        int col;
        int length;
        const char* replacement;
    } cases[] = {{0, 6, ""},      {0, 8, ""},      {1, 4, ""},     {1, 6, ""},
                 {0, 5, "q\r\n"}, {1, 4, "q\r\n"}, {0, 9, "q\r\n"}};
    for (const auto& c : cases) {
        editor.select(0, c.col, c.length);
        editor.setSelText(c.replacement);
        editor.undoLast();
        EXPECT_EQ(editor.text(), file) << c.col << " " << c.length << " " << c.replacement;
    }
    for (int line = 0; line < 5; ++line) {
        editor.deleteLine(line);
        editor.undoLast();
        EXPECT_EQ(editor.text(), file) << "line " << line;
    }
    EXPECT_FALSE(editor.modified());
}

struct TextDropTarget final : TEditor {
    using TEditor::dropEvent;
};

// What the user brings into a document by a key, an input method, the clipboard and a drop of
// text: each character without a code page 932 code becomes the geta mark in the same edit, and
// once the events are done one box names them, each once.
TEST(TEditor, TextThatComesInHoldsOnlyWhatTheCodePageHas) {
    sp::ScriptedDialogs dialogs;
    const sp::ScopedDialogService scoped(dialogs);
    TextDropTarget editor;
    editor.setLines({"[]"});
    editor.setCaret(0, 1);
    QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString::fromUtf8("剝"), Qt::NoModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("頰表"));
    QApplication::sendEvent(&editor, &commit);
    const std::string beforePaste = editor.lineText(0);
    QApplication::clipboard()->setText(QString::fromUtf8("é한é"));
    editor.paste();
    EXPECT_EQ(editor.lineText(0), "[" + ansi("〓〓表〓〓〓") + "]");
    QMimeData text;
    text.setText(QString::fromUtf8("😀"));
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    editor.dropEvent(&drop);
    EXPECT_EQ(getaMarks(editor.lineText(0)), 6u);
    EXPECT_FALSE(holdsUserDefined(editor.text()));
    EXPECT_TRUE(dialogs.messages().empty()) << "no box inside the events";

    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const std::string told =
        ansi("次の文字はこの文書に保存できないため〓にしました: ") + sp::fromUtf8("剝 頰 é 한 😀");
    EXPECT_EQ(dialogs.messages()[0].text, told);
    EXPECT_TRUE(
        sp::toQString(told).endsWith(QString::fromUtf8(": 剝 頰 é 한 😀")));  // the characters themselves
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages().size(), 1u);

    // The drop and the paste each went in as one step, marks and all.
    editor.undoLast();
    editor.undoLast();
    EXPECT_EQ(editor.lineText(0), beforePaste);

    // More than ten: the first ten, and a sign of the rest.
    editor.setLines({""});
    QApplication::clipboard()->setText(QString::fromUtf8("àáâãäåæçèéêë"));
    editor.paste();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text, ansi("次の文字はこの文書に保存できないため〓にしました: ") +
                                              sp::fromUtf8("à á â ã ä å æ ç è é") + ansi(" …"));
}

// Bytes given to the control are the document's as they are (a dropped name's pair stays), and
// names keep every character.
TEST(TEditor, BytesAndNamesKeepWhatTheyCarry) {
    sp::ScriptedDialogs dialogs;
    const sp::ScopedDialogService scoped(dialogs);
    TEditor editor;
    const std::string name = sp::fromUtf8("/tmp/한.txt");
    editor.insertAtCaret(name);
    EXPECT_EQ(editor.text(), name + "\r\n");

    TEditor names;
    names.setTextForm(TEditor::TextForm::Names);
    QTest::sendKeyEvent(QTest::Click, &names, Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
    QApplication::clipboard()->setText(QString::fromUtf8("한"));
    names.paste();
    EXPECT_EQ(names.lineText(0), sp::fromUtf8("é한"));
    EXPECT_EQ(names.lineDisplayText(0), QString::fromUtf8("é한"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(TEditor, CaretAndSelectionInBytes) {
    TEditor editor;
    editor.setLines({ansi("あいう") + "abc", "de"});
    editor.setCaret(0, 3);  // the second byte of "い": its start
    EXPECT_EQ(editor.caret(), (TextPos{0, 2}));
    editor.setCaret(0, 99);  // past the end: the end
    EXPECT_EQ(editor.caret(), (TextPos{0, 9}));
    editor.setCaret(-3, 1);
    EXPECT_EQ(editor.caret(), (TextPos{0, 0}));

    editor.select(0, 2, 4);
    EXPECT_TRUE(editor.hasSelection());
    EXPECT_EQ(editor.selText(), ansi("いう"));
    EXPECT_EQ(editor.selStart(), (TextPos{0, 2}));
    EXPECT_EQ(editor.selEnd(), (TextPos{0, 6}));
    editor.setSelText("X");
    EXPECT_EQ(editor.lineText(0), ansi("あ") + "Xabc");
    EXPECT_EQ(editor.caret(), (TextPos{0, 3}));
    EXPECT_FALSE(editor.hasSelection());

    // A line break counts one byte; a length ending inside a character takes all of it.
    editor.select(0, 5, 4);
    EXPECT_EQ(editor.selText(), "c\r\nde");
    editor.select(0, 0, 1);
    EXPECT_EQ(editor.selText(), ansi("あ"));

    editor.setCaret(1, 1);
    editor.setSelLength(5);
    EXPECT_EQ(editor.selText(), "e\r\n");  // up to the row after the last line break
    editor.setSelLength(0);
    EXPECT_FALSE(editor.hasSelection());

    editor.select(0, 2, 2);
    editor.caretToSelStart();
    EXPECT_EQ(editor.caret(), (TextPos{0, 2}));
    EXPECT_FALSE(editor.hasSelection());

    editor.setCaret(1, 1);
    editor.caretBack(3);  // "d", the line break, "c"
    EXPECT_EQ(editor.caret(), (TextPos{0, 5}));
    editor.caretBack(100);
    EXPECT_EQ(editor.caret(), (TextPos{0, 0}));
}

TEST(TEditor, InsertingTextWithLineBreaks) {
    TEditor editor;
    editor.setLines({"ab"});
    editor.setCaret(0, 1);
    editor.insertAtCaret("1\r\n2\n3\r4");
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"a1", "2", "3", "4b"}));
    EXPECT_EQ(editor.caret(), (TextPos{3, 1}));
    // Inserting does not replace a selection.
    editor.select(0, 0, 1);
    editor.insertAtCaret("z");
    EXPECT_EQ(editor.lineText(0), "az1");
}

TEST(TEditor, LineOperationsAndJoinedUndoSteps) {
    TEditor editor;
    editor.setLines({"one", "two", "three"});
    editor.insertLine(1, "new");
    editor.replaceLine(0, ansi("壱"));
    editor.deleteLine(3);
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{ansi("壱"), "new", "two"}));
    editor.insertLine(99, "end");  // clamped: after the last line
    editor.deleteRow(0);
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"new", "two", "end"}));
    editor.replaceLine(7, "ignored");
    editor.deleteLine(-1);
    EXPECT_EQ(editor.lineCount(), 3);

    // Each call is one step; an EditStep joins them.
    editor.undoLast();
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{ansi("壱"), "new", "two", "end"}));

    editor.setLines({"a", "b", "c"});
    EXPECT_FALSE(editor.canUndo());
    {
        TEditor::EditStep step(editor);
        editor.insertLine(0, "x");
        // Inside the step the lines read as they now are.
        EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"x", "a", "b", "c"}));
        EXPECT_EQ(editor.linesToRow(3), 3);
        editor.deleteLine(2);
        editor.replaceLine(1, "y");
        editor.setCaret(0, 0);
        editor.setSelText("z");
    }
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"zx", "y", "c"}));
    EXPECT_TRUE(editor.canUndo());
    editor.undoLast();
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(editor.canUndo());
    EXPECT_FALSE(editor.modified());
}

TEST(TEditor, ModifiedFlag) {
    TEditor editor;
    editor.setLines({"a"});
    QSignalSpy spy(&editor, &TEditor::modifiedChanged);
    editor.replaceLine(0, "b");
    editor.replaceLine(0, "c");
    EXPECT_TRUE(editor.modified());
    editor.setModified(false);
    EXPECT_FALSE(editor.modified());
    editor.setModified(true);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
    editor.setLines({"x"});  // a load clears it
    EXPECT_FALSE(editor.modified());
}

TEST(TEditor, RowsWrapAtTheByteColumn) {
    TEditor editor;
    editor.setWrapByte(10);
    editor.setWordWrap(true);
    // 15 bytes: 2 rows; 22 bytes of double-byte text: 3 rows; "x": 1; the row after the last break: 1.
    editor.setLines({"0123456789ABCDE", ansi("あいうえおかきくけこさ"), "x"});
    EXPECT_EQ(editor.wrapColumns(), 10);
    EXPECT_EQ(editor.rowCount(), 7);
    const std::vector<std::pair<int, int>> lineRows = {{0, 0}, {1, 2}, {2, 5}, {3, 6}, {99, 6}, {-4, 0}};
    for (const auto& [line, row] : lineRows)
        EXPECT_EQ(editor.linesToRow(line), row) << line;
    const std::vector<std::pair<int, int>> rowLines = {{0, 0}, {1, 0}, {2, 1},  {4, 1},
                                                       {5, 2}, {6, 3}, {50, 3}, {-1, 0}};
    for (const auto& [row, line] : rowLines)
        EXPECT_EQ(editor.rowToLines(row), line) << row;
    EXPECT_EQ(editor.rowStartColumn(1), 10);
    EXPECT_EQ(editor.rowStartColumn(4), 20);

    editor.setRowCol(3, 4);  // the second row of line 1, 4 bytes in
    EXPECT_EQ(editor.caret(), (TextPos{1, 14}));
    EXPECT_EQ(editor.caretRow(), 3);
    EXPECT_EQ(editor.caretRowCol(), 4);
    editor.setRowCol(4, 50);  // clamped to the end of the line
    EXPECT_EQ(editor.caret(), (TextPos{1, 22}));

    // Rows follow edits and the wrap settings.
    editor.replaceLine(0, "short");
    EXPECT_EQ(editor.linesToRow(1), 1);
    editor.setWrapByte(4);
    EXPECT_EQ(editor.linesToRow(1), 2);
    EXPECT_EQ(editor.linesToRow(2), 8);
    editor.setWordWrap(false);
    EXPECT_EQ(editor.rowCount(), 4);
    EXPECT_EQ(editor.linesToRow(2), 2);
    EXPECT_EQ(editor.caretRow(), 1);
}

TEST(TEditor, TabsAndDisplayColumns) {
    TEditor editor;
    editor.setTabSpaceCount(8);
    editor.setLines({"a\t" + ansi("あ") + "\tb"});
    EXPECT_EQ(editor.displayColumnOf(0, 2), 8);
    EXPECT_EQ(editor.displayColumnOf(0, 5), 16);
    EXPECT_EQ(editor.displayColumnOf(0, 6), 17);
    editor.setTabSpaceCount(4);
    EXPECT_EQ(editor.displayColumnOf(0, 6), 9);
    // Wrapping counts the expanded tab.
    editor.setWrapByte(6);
    editor.setWordWrap(true);
    EXPECT_EQ(editor.rowCount(), 3);  // "a\t" + "あ" | "\tb" | the row after the break
}

TEST(TEditor, WrapAtTheWidgetWidthFollowsResizing) {
    TEditor editor;
    editor.setLines({std::string(300, 'x'), "y"});
    editor.setWrapByte(0);
    editor.setWordWrap(true);
    editor.resize(300, 200);
    editor.show();
    QCoreApplication::processEvents();
    const int narrowColumns = editor.wrapColumns();
    const int narrowRows = editor.rowCount();
    ASSERT_GT(narrowColumns, 0);
    EXPECT_EQ(editor.linesToRow(1), (300 + narrowColumns - 1) / narrowColumns);
    editor.resize(600, 200);
    QCoreApplication::processEvents();
    EXPECT_GT(editor.wrapColumns(), narrowColumns);
    EXPECT_LT(editor.rowCount(), narrowRows);
}

TEST(TEditor, ViewerLook) {
    TEditor editor;
    editor.setFontSize(12);
    EXPECT_EQ(editor.font().pointSize(), 12);
    EXPECT_FALSE(editor.font().bold());
    editor.setViewerStyle(true);
    EXPECT_EQ(editor.font().pointSize(), 17);
    EXPECT_TRUE(editor.font().bold());
    editor.setFontSize(9);
    EXPECT_EQ(editor.font().pointSize(), 14);
    editor.setViewerStyle(false);
    EXPECT_EQ(editor.font().pointSize(), 9);
}

TEST(TEditor, TopRowScrollingAndRowMarks) {
    TEditor editor;
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("line " + std::to_string(i));
    editor.setLines(lines);
    editor.resize(300, 200);
    editor.show();
    QCoreApplication::processEvents();
    editor.setTopRow(50);
    EXPECT_EQ(editor.topRow(), 50);
    editor.scrollRows(1);
    EXPECT_EQ(editor.topRow(), 51);
    editor.setTopRow(-7);
    EXPECT_EQ(editor.topRow(), 0);

    editor.setRowMark(0, 120);
    EXPECT_EQ(editor.rowMark(0), 120);
    EXPECT_EQ(editor.rowMark(1), -1);
    editor.gotoRowMark(0);
    EXPECT_EQ(editor.caret(), (TextPos{120, 0}));
    EXPECT_LE(editor.topRow(), 120);
    EXPECT_GT(editor.topRow() + editor.viewport()->height() / editor.rowHeight(), 120);
    editor.showRow(5);
    EXPECT_EQ(editor.topRow(), 5);

    // The wheel scrolls one row per step when asked.
    editor.setWheelOneRow(true);
    const int before = editor.topRow();
    QWheelEvent down(QPointF(10, 10), editor.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(editor.viewport(), &down);
    EXPECT_EQ(editor.topRow(), before + 1);
}

TEST(TEditor, SearchLeavesTheCaretByDirectionInEveryHitStyle) {
    namespace opt = sp::search_option;
    for (const sp::HitStyle style : {sp::HitStyle::Select, sp::HitStyle::Draw, sp::HitStyle::Caret}) {
        TEditor editor;
        editor.setHitStyle(style);
        editor.setLines({ansi("ねこ と ねこ")});
        editor.setCaret(0, 0);
        ASSERT_TRUE(editor.search(ansi("ねこ"), opt::kForward));
        EXPECT_EQ(editor.caret(), (TextPos{0, 4}));
        EXPECT_EQ(editor.hasSelection(), style == sp::HitStyle::Select);
        EXPECT_EQ(!editor.extraSelections().isEmpty(), style == sp::HitStyle::Draw);
        ASSERT_TRUE(editor.search(ansi("ねこ"), opt::kForward));
        EXPECT_EQ(editor.caret(), (TextPos{0, 12}));
        EXPECT_FALSE(editor.search(ansi("ねこ"), opt::kForward));
        ASSERT_TRUE(editor.search(ansi("ねこ"), 0));
        EXPECT_EQ(editor.caret(), (TextPos{0, 8}));
        ASSERT_TRUE(editor.search(ansi("ねこ"), 0));
        EXPECT_EQ(editor.caret(), (TextPos{0, 0}));
        EXPECT_FALSE(editor.search(ansi("ねこ"), 0));
    }
}

TEST(TEditor, HitsAcrossLineBreaksAndFromTheLastRow) {
    namespace opt = sp::search_option;
    TEditor editor;
    editor.setLines({"abc", "def", "abc"});
    editor.setCaret(0, 0);
    ASSERT_TRUE(editor.search("cd", opt::kForward | opt::kIgnoreLineBreaks));
    EXPECT_EQ(editor.selText(), "c\r\nd");
    EXPECT_EQ(editor.caret(), (TextPos{1, 1}));
    EXPECT_EQ(editor.lastHit(), (sp::SearchHit{{0, 2}, {1, 1}}));
    editor.setCaret(3, 0);  // the row after the final line break
    ASSERT_TRUE(editor.search("abc", 0));
    EXPECT_EQ(editor.caret(), (TextPos{2, 0}));
    EXPECT_FALSE(editor.lastHit() == std::nullopt);
    editor.setCaret(0, 0);  // moving the caret forgets the hit
    EXPECT_EQ(editor.lastHit(), std::nullopt);
}

// The replace-all loop of the windows: search, turn the hit into the selection, replace it.
int replaceAll(TEditor& editor, const std::string& from, const std::string& to, unsigned options) {
    int count = 0;
    while (editor.search(from, options) && count < 100) {
        editor.hitToSelection();
        editor.setSelText(to);
        if ((options & sp::search_option::kForward) == 0) editor.caretBack(static_cast<int>(to.size()));
        ++count;
    }
    return count;
}

TEST(TEditor, ReplaceAllEndsInBothDirections) {
    for (const unsigned options : {1u, 0u}) {
        TEditor editor;
        editor.setHitStyle(sp::HitStyle::Draw);
        editor.setLines({"a-a", "xa"});
        editor.setCaret(options != 0 ? 0 : 1, options != 0 ? 0 : 2);
        EXPECT_EQ(replaceAll(editor, "a", "aa", options), 3) << options;
        EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"aa-aa", "xaa"})) << options;
    }
}

TEST(TEditor, DoubleClickSelectsTheRunAroundTheCaret) {
    TEditor editor;
    editor.setLines({"foo " + ansi("日本　語") + "bar baz"});
    editor.setCaret(0, 6);  // inside "日本"
    editor.selectRunAroundCaret();
    EXPECT_EQ(editor.selText(), ansi("日本　語") + "bar");  // the full-width blank belongs to the run
    editor.setCaret(0, 6);
    editor.selectRunAroundCaret(2, 1);
    EXPECT_EQ(editor.selText(), ansi("日本　"));

    // The control's own word selection is off: a double-click only reports.
    editor.resize(400, 100);
    editor.show();
    QSignalSpy spy(&editor, &TEditor::doubleClicked);
    QTest::mouseDClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(editor.hasSelection());
}

TEST(TEditor, ReturnKeepsTheIndentWhenAsked) {
    TEditor editor;
    editor.setLines({"\t " + ansi("　") + "abc"});
    editor.setCaret(0, 7);
    editor.setAutoIndent(true);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"\t " + ansi("　") + "abc", "\t " + ansi("　")}));
    editor.setAutoIndent(false);
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.lineText(2), "");
    QTest::keyClick(&editor, Qt::Key_Tab);  // typed, not a focus key
    EXPECT_EQ(editor.lineText(2), "\t");
}

// The drop handler as the drag manager calls it.
struct DropTarget final : TEditor {
    using TEditor::dragEnterEvent;
    using TEditor::dragMoveEvent;
    using TEditor::dropEvent;
};

TEST(TEditor, DroppedFilesComeWithTheirModifiers) {
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl(QStringLiteral("https://example.org/x")),
         QUrl(QStringLiteral("file:///tmp/%E6%97%A5.txt")), QUrl(QStringLiteral("file:///tmp/%FFbad")),
         QUrl(QStringLiteral("file://otherhost/share/x"))});
    const std::vector<std::string> files = sp::droppedFiles(&data);
    ASSERT_EQ(files.size(), 3U);
    EXPECT_EQ(files[0], "/tmp/a b.txt");
    EXPECT_EQ(files[1], ansi("/tmp/日.txt"));
    EXPECT_EQ(sp::toUtf8(files[2]),
              "/tmp/\xFF"
              "bad");  // a name that is not UTF-8 opens again

    DropTarget editor;
    editor.setLines({"keep"});
    QSignalSpy spy(&editor, &TEditor::filesDropped);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::ShiftModifier);
    editor.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(spy.count(), 1);
    const auto dropped = spy.at(0).at(0).value<sp::FileDrop>();
    EXPECT_EQ(dropped.files, files);
    EXPECT_EQ(dropped.modifiers, Qt::ShiftModifier);
    EXPECT_EQ(linesOf(editor), std::vector<std::string>{"keep"});  // nothing inserted
}

// A window that only reads the names takes a drop as a copy, else as a link; never as a move, after
// which the source would remove its files, whatever the keys held propose.
TEST(TEditor, NameDropsAreNeverMoves) {
    const struct {
        Qt::DropActions offered;
        Qt::DropAction taken;
    } actions[] = {
        {Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction},
        {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
        {Qt::MoveAction, Qt::IgnoreAction},
        {Qt::IgnoreAction, Qt::IgnoreAction},
    };
    for (const auto& a : actions)
        EXPECT_EQ(sp::nameDropAction(a.offered), a.taken) << a.offered.toInt();

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    DropTarget editor;
    QSignalSpy spy(&editor, &TEditor::filesDropped);
    const Qt::DropActions copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(QPoint(5, 5), copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    editor.dragEnterEvent(&enter);
    QDragMoveEvent move(QPoint(6, 6), copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    editor.dragMoveEvent(&move);
    QDropEvent drop(QPointF(6, 6), copyOrMove, &data, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(drop.proposedAction(), Qt::MoveAction) << "Shift proposes a move";
    editor.dropEvent(&drop);
    for (const QDropEvent* e : {static_cast<QDropEvent*>(&enter), static_cast<QDropEvent*>(&move), &drop}) {
        EXPECT_TRUE(e->isAccepted());
        EXPECT_EQ(e->dropAction(), Qt::CopyAction);
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<sp::FileDrop>().modifiers, Qt::ShiftModifier);

    QDragEnterEvent moveOnlyEnter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    editor.dragEnterEvent(&moveOnlyEnter);
    EXPECT_FALSE(moveOnlyEnter.isAccepted());
    QDropEvent moveOnly(QPointF(6, 6), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    editor.dropEvent(&moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
    EXPECT_EQ(spy.count(), 1) << "a refused drop brings nothing";
}

TEST(TEditor, ColouringLeavesTheBytesAlone) {
    TempDir dir;
    TEditor editor;
    editor.setQuoteMarker("|");
    editor.loadFromFile(dir.write("in.txt", awkwardFile() + "|quote\r\n.| heading\r\n"));
    editor.resize(400, 300);
    editor.show();
    (void)editor.grab();  // the rows about to be painted are coloured
    const auto colourOf = [&](int block) {
        const QList<QTextLayout::FormatRange> formats =
            editor.document()->findBlockByNumber(block).layout()->formats();
        return formats.isEmpty() ? QColor() : formats.front().format.foreground().color();
    };
    EXPECT_EQ(colourOf(6), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(colourOf(7), QColor(0x80, 0x00, 0x00));
    EXPECT_FALSE(colourOf(0).isValid());
    EXPECT_FALSE(editor.modified());
    EXPECT_EQ(editor.text(), awkwardFile() + "|quote\r\n.| heading\r\n");

    // An edited line is coloured afresh; no marker, no colour.
    editor.replaceLine(0, "|now a quote");
    (void)editor.grab();
    EXPECT_EQ(colourOf(0), QColor(0x00, 0x80, 0x00));
    editor.setQuoteMarker("");
    (void)editor.grab();
    EXPECT_FALSE(colourOf(0).isValid());
}

// Lines of any length: a long line is held in pieces the callers never see. Its bytes (double-byte
// characters, NEC duplicates and stray bytes across the cuts) save back as they were; columns,
// selections, searches, copies and edits work on the whole line; undo brings every byte back.
struct MimeProbe final : TEditor {
    using TEditor::createMimeDataFromSelection;
};

std::string longLine(std::size_t bytes) {
    const std::string unit = "ab" + ansi("日本語") + std::string("\x87\x90", 2) + "c" +
                             std::string("\x80", 1) + ansi("テキスト") + "\t";
    std::string line;
    while (line.size() + unit.size() <= bytes)
        line += unit;
    return line;
}

TEST(TEditor, LongLinesAreHeldInPiecesThatNobodySees) {
    TempDir dir;
    const std::string big = longLine(1'000'000);
    const std::string file = "first\r\n" + big + "\r\n" + ansi("最後") + "\r\n";
    MimeProbe editor;
    editor.loadFromFile(dir.write("long.txt", file));
    ASSERT_EQ(editor.lineCount(), 3);
    EXPECT_TRUE(editor.lineText(1) == big);
    EXPECT_TRUE(editor.text() == file);
    // No block holds the whole line: none is laid out whole when it shows.
    int blocks = 0;
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next(), ++blocks)
        ASSERT_LE(b.length(), 2100) << "block " << blocks;
    EXPECT_GT(blocks, 400);
    std::string scratch;
    EXPECT_TRUE(editor.lineView(1, scratch) == big);
    EXPECT_EQ(editor.linesToRow(2), blocks - 2);  // each piece is a row of its own
    EXPECT_EQ(editor.rowToLines(blocks - 3), 1);

    // Columns and selections across the cuts.
    const int at = 654'321;
    editor.setCaret(1, at);
    const int col = editor.caret().col;
    EXPECT_LE(at - col, 1);
    // `n` bytes of the line from `col`, ending on a character boundary.
    const auto span = [&](int n) {
        const std::string rest = big.substr(static_cast<std::size_t>(col));
        return rest.substr(0, static_cast<std::size_t>(sp::charStartColumn(rest, n)));
    };
    const int length = static_cast<int>(span(10'000).size());
    editor.select(1, col, length);
    EXPECT_TRUE(editor.selText() == span(length));
    std::unique_ptr<QMimeData> copied(editor.createMimeDataFromSelection());
    EXPECT_TRUE(copied->text() == sp::toQString(span(length)));
    namespace opt = sp::search_option;
    editor.setCaret(1, col - 5);
    ASSERT_TRUE(editor.search(span(6000), opt::kForward));
    EXPECT_EQ(editor.selStart(), (TextPos{1, col}));

    // An edit across cuts, a line break typed inside a piece, Backspace at a cut: one line where
    // there was one, two where Enter was pressed (edited pieces are written anew, so the texts are
    // compared); undo gives back every byte.
    const auto sameText = [](const std::string& a, const std::string& b) {
        return sp::toQString(a) == sp::toQString(b);
    };
    editor.select(1, col, length);
    editor.setSelText("[X]");
    std::string edited = big;
    edited.replace(static_cast<std::size_t>(col), static_cast<std::size_t>(length), "[X]");
    EXPECT_EQ(editor.lineCount(), 3);
    EXPECT_TRUE(sameText(editor.lineText(1), edited));
    editor.setCaret(1, 300'000);
    const int split = editor.caret().col;
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.lineCount(), 4);
    const std::string head = edited.substr(0, static_cast<std::size_t>(sp::charStartColumn(edited, split)));
    EXPECT_TRUE(sameText(editor.lineText(1), head));
    EXPECT_TRUE(sameText(editor.lineText(2), edited.substr(head.size())));
    editor.undoLast();
    editor.undoLast();
    EXPECT_TRUE(editor.text() == file);

    // The caret at the start of a piece: Backspace takes the character before it.
    QTextCursor cursor(editor.document()->findBlockByNumber(5));
    editor.setTextCursor(cursor);
    const TextPos before = editor.caret();
    const std::string line = editor.lineText(1);
    const std::size_t charStart = static_cast<std::size_t>(sp::charStartColumn(line, before.col - 1));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    EXPECT_TRUE(sameText(editor.lineText(1),
                         line.substr(0, charStart) + line.substr(static_cast<std::size_t>(before.col))));
    editor.undoLast();
    EXPECT_TRUE(editor.text() == file);
    // Delete at the end of a piece takes the character after the cut.
    cursor.movePosition(QTextCursor::PreviousCharacter);
    editor.setTextCursor(cursor);
    const int nextWidth =
        sp::isLeadByte(static_cast<unsigned char>(line[static_cast<std::size_t>(before.col)])) ? 2 : 1;
    QTest::keyClick(&editor, Qt::Key_Delete);
    EXPECT_TRUE(
        sameText(editor.lineText(1), line.substr(0, static_cast<std::size_t>(before.col)) +
                                         line.substr(static_cast<std::size_t>(before.col + nextWidth))));
    editor.undoLast();
    EXPECT_TRUE(editor.text() == file);
    editor.listToFile(dir.file("out.txt"));
    EXPECT_TRUE(readFile(dir.file("out.txt")) == file);
}

// A long line is read where the load left it, its pieces never put together, until one of them
// is edited; then it is put together once per change (and afresh inside an edit step, whose
// changes the control hears of only at its end); undoing the edits makes it so again.
TEST(TEditor, ALongLineIsReadInPlaceUntilItIsEdited) {
    const std::string big = longLine(100'000);
    TEditor editor;
    editor.setLines({"x", big, "y"});
    std::string scratch = "unused";
    EXPECT_TRUE(editor.lineView(1, scratch) == big);
    EXPECT_TRUE(scratch == "unused") << "the line was put together (" << scratch.size() << " bytes)";

    // (Edited pieces are written anew, so the texts are compared.)
    const auto shows = [&](const std::string& expected) {
        return sp::toQString(editor.lineView(1, scratch)) == sp::toQString(expected);
    };
    editor.setCaret(1, 50'000);
    const auto at = static_cast<std::size_t>(editor.caret().col);
    editor.insertAtCaret("Z");
    std::string edited = big;
    edited.insert(at, "Z");
    EXPECT_TRUE(shows(edited));
    EXPECT_TRUE(shows(edited));
    editor.setCaret(1, 0);
    editor.insertAtCaret("Y");
    EXPECT_TRUE(shows("Y" + edited));
    {
        TEditor::EditStep step(editor);
        editor.setCaret(1, 0);
        editor.insertAtCaret("X");
        EXPECT_TRUE(shows("XY" + edited));
    }
    EXPECT_TRUE(shows("XY" + edited));
    EXPECT_EQ(editor.lineView(0, scratch), "x");
    EXPECT_EQ(editor.lineView(2, scratch), "y");

    editor.undoLast();
    EXPECT_TRUE(shows("Y" + edited));
    editor.undoLast();
    editor.undoLast();
    scratch = "unused";
    EXPECT_TRUE(editor.lineView(1, scratch) == big);
    EXPECT_TRUE(scratch == "unused") << "the line was put together (" << scratch.size() << " bytes)";
}

// A removal from the start of a line over the cut after its first piece: the document keeps the
// mark of the removed cut on the surviving block; the control sets it right in the same undo step.
TEST(TEditor, RemovingAPieceFromTheLineStartKeepsTheLinesApart) {
    const std::string big = longLine(10'000);
    TEditor editor;
    editor.setLines({"x", big, "y"});
    const int cut = editor.document()->findBlockByNumber(2).position();
    QTextCursor cursor(editor.document()->findBlockByNumber(1));
    cursor.setPosition(cut, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    const std::string removed = editor.selText();
    editor.setSelText("");
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"x", big.substr(removed.size()), "y"}));
    editor.undoLast();
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"x", big, "y"}));
    editor.redo();
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"x", big.substr(removed.size()), "y"}));
    editor.deleteLine(1);
    EXPECT_EQ(linesOf(editor), (std::vector<std::string>{"x", "y"}));
    editor.undoLast();
    editor.undoLast();
    EXPECT_EQ(editor.text(), "x\r\n" + big + "\r\ny\r\n");
    EXPECT_FALSE(editor.modified());
}

TEST(TEditor, DocumentsOverTheLimitAreRefused) {
    TempDir dir;
    const std::string path = dir.write("huge.txt", "");
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(sp::kMaxDocumentBytes + 1)), 0);  // sparse
    TEditor editor;
    editor.setLines({"kept"});
    try {
        editor.loadFromFile(path);
        FAIL() << "loaded";
    } catch (const sp::ComponentError& e) {
        EXPECT_EQ(e.message(), ansi("ファイルが大きすぎます。256 MB を超える文書は開けません。"));
    }
    EXPECT_EQ(linesOf(editor), std::vector<std::string>{"kept"});
}

TEST(TEditor, LargeDocumentLoadsInBulk) {
    std::vector<std::string> lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        lines.push_back(i % 10 == 0 ? ".. " + ansi("見出し") + std::to_string(i)
                                    : ansi("本文の行です ") + std::to_string(i));
    }
    TEditor editor;
    editor.setLines(lines);
    EXPECT_EQ(editor.lineList(), lines);
    EXPECT_EQ(editor.document()->blockCount(), 100001);  // one block a line, nothing more
}

}  // namespace
