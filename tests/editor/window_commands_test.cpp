// The editor window's commands as its menus, buttons and lists reach them: the menu bar by mode,
// the document buttons and the close questions, the processing list, search and replace by mode,
// the external editor and the about box's series line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/write_faults.h"
#include "platform/gui/buttons.h"
#include "tests/editor/form_fixture.h"
#include "tests/support/document_bytes.h"
#include "tests/support/drag_and_drop.h"

namespace sorvane::editor {
namespace {

using lib::ap00Cmn;
using platform::ansi;
using platform::ModalResult;
using testing::document;
using Lines = std::vector<std::string>;

class WindowCommands : public testing::EditorWindowFixture {
protected:
    WindowCommands() {
        write("html/zusthead.html", "<html><title>[$TITLE$]</title>\r\n");
        write("html/zustfoot.html", "</p></html>\r\n");
    }

    std::string doc(const Lines& lines = {". One", "text", ".. Two", "more"}) {
        return write("zust/doc.zurm", document(lines));
    }
    std::string caption() const { return platform::fromQString(form_->windowTitle()); }

    // The replace dialog answers with these texts and this button (16 one, 32 all; 0 search only).
    void replaceWith(TEd09Form1& form, const std::string& text, const std::string& replacement,
                     unsigned button) {
        form.searchCommands().setReplaceDialog(
            [=](std::string& s, std::string& r, unsigned& options, ReplaceFlags& flags) {
                s = text;
                r = replacement;
                options = 1 | (button == 0 ? 16u : button);
                flags.replaceMode = button != 0;
                flags.replaceAllMode = button == 32;
                return true;
            });
    }
};

// Captions of the visible menus of the bar, in order.
std::vector<std::string> visibleMenus(const QMenuBar* bar) {
    std::vector<std::string> titles;
    for (QAction* action : bar->actions())
        if (action->isVisible()) titles.push_back(platform::fromQString(action->text()));
    return titles;
}

TEST_F(WindowCommands, MenuBarAndToolMenuByMode) {
    struct Case {
        std::string name;
        bool toolMenu;  // "ツール(&V)"
        bool editAction;
        bool iniDisp;
    };
    const std::vector<Case> cases = {
        {"Orrindel", true, false, true},
        {"Quirel", false, true, false},
        {"Quirview", false, true, false},
        {"Calmira", false, true, true},
    };
    const std::string d = doc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEd09Form1& form = start(c.name, {d});
        std::vector<std::string> menus = {ansi("ファイル(&Z)"), ansi("編集(&Y)"), ansi("検索(&X)"),
                                          ansi("配置(&W)")};
        if (c.toolMenu) menus.push_back(ansi("ツール(&V)"));
        menus.insert(menus.end(), {ansi("プログラム(&U)"), ansi("ヘルプ")});
        EXPECT_EQ(visibleMenus(form.ActionMainMenuBar1), menus);
        EXPECT_EQ(form.acEdit->isVisible(), c.editAction);
        EXPECT_EQ(form.acIniDisp->isVisible(), c.iniDisp);
    }
    TEd09Form1& form = *form_;
    EXPECT_EQ(form.menuFile->actions(), (QList<QAction*>{form.acFileOpen, form.acFileNew, form.acFileSave,
                                                         form.acFileSaveAs, form.acExit}));
    EXPECT_EQ(form.menuSearch->actions(), (QList<QAction*>{form.acSearchReplace, form.acSearchDown}));
    EXPECT_EQ(form.menuTool->actions(), (QList<QAction*>{form.acWord, form.acHtmlMake}));
    EXPECT_EQ(form.menuProgram->actions(), (QList<QAction*>{form.acEditor}));
    EXPECT_EQ(form.PopupMenu2->actions(), (QList<QAction*>{form.acMenu, form.acIniSave, form.acIniDisp,
                                                           form.acHelp, form.acReadMe, form.acVersion}));
    EXPECT_EQ(form.acSearchReplace->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(form.acSearchDown->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(form.acUndu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(form.acMenu->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    // The shortcuts work while the menu bar is hidden.
    EXPECT_TRUE(form.actions().contains(form.acSearchReplace));
    EXPECT_TRUE(form.actions().contains(form.acSearchDown));
}

TEST_F(WindowCommands, SaveButtonAndTheQuestionsBeforeLeaving) {
    const std::string path = doc();
    TEd09Form1& form = start("Quirel", {path, "-Edit"});
    ASSERT_TRUE(form.btnSave->isVisibleTo(&form));
    form.Editor9->replaceLine(1, "changed");
    form.btnSave->Click();
    EXPECT_EQ(sorvane::testing::readFile(path), document({". One", "changed", ".. Two", "more"}));
    EXPECT_FALSE(form.Editor9->modified());

    // Exit with a changed text: Cancel stays, No leaves without writing.
    form.Editor9->replaceLine(1, "again");
    dialogs_.queueAnswer(ModalResult::Cancel);
    form.btnExit->Click();
    EXPECT_EQ(messages().back(), ansi("変更があります 保存しますか ?"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.Editor9->modified());
    dialogs_.queueAnswer(ModalResult::No);
    form.btnExit->Click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(sorvane::testing::readFile(path), document({". One", "changed", ".. Two", "more"}));

    // Closing the window asks too; Yes writes the document.
    TEd09Form1& next = start("Quirel", {path});
    next.Editor9->replaceLine(0, ". First");
    dialogs_.queueAnswer(ModalResult::Cancel);
    EXPECT_FALSE(next.close());
    EXPECT_TRUE(next.isVisible());
    const std::size_t asked = messages().size();
    dialogs_.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(next.close());
    EXPECT_EQ(messages().size(), asked + 1);
    EXPECT_EQ(sorvane::testing::readFile(path), document({". First", "changed", ".. Two", "more"}));

    // An unchanged text closes without a question.
    TEd09Form1& quiet = start("Quirel", {path});
    const std::size_t before = messages().size();
    EXPECT_TRUE(quiet.close());
    EXPECT_EQ(messages().size(), before);
}

// A failure of the document work reaches the application's handler as any error of a command
// does (from the event loop), and its box is titled with the program's name as started, not with
// the document's name that the application title and the task bar carry.
TEST_F(WindowCommands, BoxesOfDocumentWorkAreTitledWithTheProgramsName) {
    const std::string path = write("zust/full.zust", document({". One", "text"}));
    const auto runFromTheLoop = [](QAction* action) {
        QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        QCoreApplication::processEvents();
    };
    for (const char* program : {"Orrindel", "Quirel", "Quirview"}) {
        SCOPED_TRACE(program);
        write("html/zusthead.html", "<html><title>[$TITLE$]</title>\r\n");
        TEd09Form1& form = start(program, {path});
        ASSERT_EQ(platform::Application::instance()->title(), "full.zust");
        form.Editor9->replaceLine(1, "changed");
        const std::size_t before = messages().size();
        {
            const platform::ScopedWriteFault full(platform::WriteFault{0, ENOSPC});
            runFromTheLoop(form.acFileSave);
        }
        ASSERT_TRUE(platform::deleteFile(platform::fromUtf8(bin_ + "html/zusthead.html")));
        runFromTheLoop(form.acHtmlMake);
        ASSERT_EQ(messages().size(), before + 2);
        EXPECT_EQ(messages()[before].find(ansi("ファイル「") + platform::fromUtf8(path) +
                                          ansi("」を保存できません。")),
                  0u);
        EXPECT_NE(messages()[before + 1].find("zusthead.html"), std::string::npos);
        EXPECT_EQ(dialogs_.captions()[before], program);
        EXPECT_EQ(dialogs_.captions()[before + 1], program);
        EXPECT_EQ(platform::Application::instance()->title(), "full.zust");
    }
}

TEST_F(WindowCommands, ClosingInAHostAsksAndOnlyHides) {
    const std::string path = write("zust/Calmira.zurm", document({". Read me", "text"}));
    TEd09Form1& form = start("Calmira");
    ap00Cmn.pathZust = path;
    form.FormCreateProc();
    form.show();
    form.Editor9->replaceLine(1, "edited");
    dialogs_.queueAnswer(ModalResult::Yes);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ap00Cmn.edFormState, 3);
    EXPECT_EQ(sorvane::testing::readFile(path), document({". Read me", "edited"}));
    EXPECT_EQ(form.Editor9->lineText(1), "edited");  // the window keeps its text
}

TEST_F(WindowCommands, NewAndOpenFromTheFileMenu) {
    const std::string first = doc();
    const std::string second = write("zust/other.zurm", document({". Other", ".. Deeper"}));
    TEd09Form1& form = start("Orrindel", {first});
    form.Editor9->replaceLine(1, "changed");

    // A changed text is dropped only on Yes.
    dialogs_.queueAnswer(ModalResult::No);
    form.acFileNew->trigger();
    EXPECT_EQ(form.Editor9->lineText(1), "changed");
    dialogs_.queueAnswer(ModalResult::Yes);
    form.acFileNew->trigger();
    EXPECT_EQ(form.Editor9->lineCount(), 0);
    EXPECT_EQ(form.TreeView1->nodeCount(), 0);
    EXPECT_EQ(form.tocTable().entries.size(), 0u);
    EXPECT_EQ(ap00Cmn.pathZust, "");

    // Open builds the tree and names the window.
    dialogs_.queueFile(second);
    form.acFileOpen->trigger();
    EXPECT_EQ(dialogs_.openRequests().back().folder, bin_ + "zust/");
    EXPECT_EQ(ap00Cmn.pathZust, second);
    EXPECT_EQ(form.TreeView1->nodeCount(), 2);
    EXPECT_EQ(caption(), "Orrindel - other.zurm");
}

TEST_F(WindowCommands, ProcessingListRunsTheChosenCommand) {
    write("ini/Quirel.ini",
          "[Quirel]\r\nfunc01=proc15\r\nfunc02=proc05\r\nfunc03=proc14\r\nfunc04=proc99\r\n");
    const std::string path = doc({"a", "a", "b"});
    TEd09Form1& form = start("Quirel", {path, "-Edit"});
    ASSERT_EQ(form.GcboxProc->count(), 3);  // id 99 is not offered
    EXPECT_EQ(platform::fromQString(form.GcboxProc->itemText(0)), ansi("重複行の削除"));
    EXPECT_TRUE(form.GcboxProc->isEnabled());
    EXPECT_TRUE(form.GbtnProc->isEnabled());

    // The button runs the chosen item; the undo picture takes the whole command back.
    form.GbtnProc->Click();
    EXPECT_EQ(form.Editor9->lineList(), (Lines{"a", "b"}));
    EXPECT_TRUE(form.Editor9->modified());
    emit form.imgUndo->clicked();
    EXPECT_EQ(form.Editor9->lineList(), (Lines{"a", "a", "b"}));

    // Choosing an item runs it at once: today's date at the caret.
    form.Editor9->setCaret(2, 1);
    form.GcboxProc->setCurrentIndex(1);
    emit form.GcboxProc->activated(1);
    EXPECT_EQ(form.Editor9->lineText(2), "b2009.06.12");

    // The HTML export writes the page beside the document.
    form.GcboxProc->setCurrentIndex(2);
    emit form.GcboxProc->activated(2);
    EXPECT_EQ(sorvane::testing::readFile(bin_ + "zust/doc.html"),
              "<html><title>a</title>\r\n<p>\r\na<br>\r\na<br>\r\nb2009.06.12<br>\r\n</p></html>\r\n");

    // The number conversion of the tool menu.
    form.Editor9->setLines({"1.2. Title"});
    form.acWord->trigger();
    EXPECT_EQ(form.Editor9->lineText(0), "..|  Title");
}

TEST_F(WindowCommands, ReplaceOnlyWhereTheModeEdits) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        bool replaces;
    };
    const std::string path = doc({"cat cat", "cat"});
    const std::vector<Case> cases = {
        {"Orrindel", {}, true},
        {"Quirel", {"-Edit"}, true},
        {"Quirel", {}, false},
        {"Quirview", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.args.empty() ? "" : " " + c.args[0]));
        std::vector<std::string> args = {path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        TEd09Form1& form = start(c.name, args);
        EXPECT_EQ(form.replaceAllowed(), c.replaces);
        form.Editor9->setCaret(0, 0);
        replaceWith(form, "cat", "dog", 32);
        form.btnSearch->Click();
        if (c.replaces) {
            EXPECT_EQ(form.Editor9->lineList(), (Lines{"dog dog", "dog"}));
            EXPECT_EQ(messages().back(),
                      ansi("検索文字列  ' cat '") + "\r\n" + ansi("は見つかりませんでした。"));
        } else {
            // Only the first hit is found and shown.
            EXPECT_EQ(form.Editor9->lineList(), (Lines{"cat cat", "cat"}));
            EXPECT_EQ(form.Editor9->caret(), (platform::TextPos{0, 3}));
        }
    }
    // F3 searches on from the caret with the same text.
    form_->acSearchDown->trigger();
    EXPECT_EQ(form_->Editor9->caret(), (platform::TextPos{0, 7}));
}

TEST_F(WindowCommands, ExternalEditorButtonRoundTrip) {
    const std::string path = doc();
    write("ini/Quirel.ini",
          "[Quirel]\r\nEditor=myedit --line=[$LINE$]\r\nTmpDir=" + dir_.mkdir("tmp") + "\r\n");
    TEd09Form1& form = start("Quirel", {path, "-Edit"});
    form.Editor9->setCaret(2, 0);
    starter_.respond = [](const platform::RecordedStart& s) {
        std::ofstream(s.argv.back(), std::ios::binary | std::ios::trunc) << document({". Edited outside"});
        return platform::StartResult::success();
    };
    form.btnEdit->Click();
    ASSERT_EQ(starter_.starts.size(), 1u);
    const platform::RecordedStart& s = starter_.starts[0];
    EXPECT_EQ(s.kind, platform::RecordedStart::Kind::Wait);
    ASSERT_EQ(s.argv.size(), 3u);
    EXPECT_EQ(s.argv[1], "--line=3");
    EXPECT_EQ(platform::ExtractFileName(s.argv[2]), "doc.zurm");
    EXPECT_NE(s.argv[2], path);
    EXPECT_EQ(messages().back(), ansi("エディターが閉じられました"));
    EXPECT_EQ(form.Editor9->lineList(), (Lines{". Edited outside"}));
    EXPECT_TRUE(form.Editor9->modified());
    EXPECT_EQ(form.TreeView1->nodeCount(), 1);
    EXPECT_EQ(sorvane::testing::readFile(path), document({". One", "text", ".. Two", "more"}));
}

// Characters the code page lacks, typed, committed by an input method and pasted, become geta
// marks as they come in; the processing list, replace-all, the round trip and the save then carry
// the marks and nothing else, and one box named the characters. A dropped name keeps its pair.
TEST_F(WindowCommands, CharactersWithoutACodeComeInAsGetaMarksAndStaySo) {
    write("ini/Orrindel.ini",
          "[Orrindel]\r\nfunc01=proc18\r\nEditor=myedit\r\nTmpDir=" + dir_.mkdir("tmp") + "\r\n");
    const std::string path = doc({"one", ". head"});
    TEd09Form1& form = start("Orrindel", {path});
    platform::TEditor& editor = *form.Editor9;
    editor.setCaret(0, 3);
    QTest::sendKeyEvent(QTest::Click, &editor, Qt::Key_unknown, QString::fromUtf8("剝"), Qt::NoModifier);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("頰"));
    QApplication::sendEvent(&editor, &commit);
    QApplication::clipboard()->setText(QString::fromUtf8("é한"));
    editor.paste();
    QCoreApplication::processEvents();
    const std::string told =
        ansi("次の文字はこの文書に保存できないため〓にしました: ") + platform::fromUtf8("剝 頰 é 한");
    EXPECT_EQ(messages(), std::vector<std::string>{told});

    form.GbtnProc->Click();  // TXT変更: a blank before every line that begins with "."
    replaceWith(form, "one", "ONE", 32);
    editor.setCaret(0, 0);
    form.btnSearch->Click();
    starter_.respond = [](const platform::RecordedStart& s) {
        std::ofstream(s.argv.back(), std::ios::binary | std::ios::app) << "tail\r\n";
        return platform::StartResult::success();
    };
    form.btnEdit->Click();
    form.btnSave->Click();
    QCoreApplication::processEvents();

    const std::string saved = sorvane::testing::readFile(path);
    EXPECT_EQ(saved, document({"ONE" + ansi("〓〓〓〓"), " . head", "tail"}));
    EXPECT_EQ(sorvane::testing::getaMarks(saved), 4u);
    EXPECT_FALSE(sorvane::testing::holdsUserDefined(saved));
    EXPECT_EQ(editor.text(), saved);
    const std::vector<std::string> shown = messages();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), told), 1);

    // A dropped name that carries a character the code page lacks keeps its pair, unasked.
    const std::string name = platform::fromUtf8(dir_.file("한.txt"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromUtf8(dir_.file("한.txt")))});
    editor.setCaret(2, 4);
    EXPECT_TRUE(
        sorvane::testing::dragOnto(*editor.viewport(), files, Qt::CopyAction, Qt::NoModifier).dropped);
    form.btnSave->Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(sorvane::testing::readFile(path),
              document({"ONE" + ansi("〓〓〓〓"), " . head", "tail" + name}));
    EXPECT_EQ(messages().size(), shown.size());
}

// The document the window opened at its start is watched the same way: another writer's change
// asks before the save button writes over it.
TEST_F(WindowCommands, TheSaveButtonAsksBeforeWritingOverAnOutsideChange) {
    const std::string path = doc();
    TEd09Form1& form = start("Quirel", {path, "-Edit"});
    form.Editor9->replaceLine(1, "mine");
    std::ofstream(path, std::ios::binary | std::ios::app) << "OUTSIDE\r\n";
    dialogs_.queueAnswer(ModalResult::No);
    form.btnSave->Click();
    EXPECT_EQ(messages(), std::vector<std::string>{
                              ansi("ファイル「") + path +
                              ansi("」は読み込みまたは保存の後にほかで変更されています。上書きしますか?")});
    EXPECT_EQ(sorvane::testing::readFile(path), document({". One", "text", ".. Two", "more", "OUTSIDE"}));
    EXPECT_TRUE(form.Editor9->modified());
}

TEST(AboutSeriesLine, ByProgram) {
    const std::string common =
        ansi("このプログラムは Sorvaneシリーズの一つ") + "\r\n" + ansi("として公開されています ");
    const std::string parts =
        ansi("このプログラムは Sorvane シリーズとして") + "\r\n" + ansi("公開されています ");
    const std::string quaymark =
        ansi("このプログラムは Sorvaneのシリーズの一つ") + "\r\n" + ansi("として作られています ");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Orrindel", common}, {"Quirel", common},  {"Tessaly", common},    {"Calmira", common},
        {"Bellmoor", common}, {"Vantrope", parts}, {"LINKWELL", parts},    {"Foliant", parts},
        {"Linkwell", parts},  {"CHIMEREL", parts}, {"Quaymark", quaymark},
    };
    for (const auto& [name, line] : cases)
        EXPECT_EQ(aboutSeriesLine(name), line) << name;
}

}  // namespace
}  // namespace sorvane::editor
