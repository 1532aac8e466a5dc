#include <gtest/gtest.h>
#include <unistd.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>
#include <QUrl>
#include <ostream>
#include <string>
#include <vector>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "editor/ed09_readme.h"
#include "lib/cmn/numbers.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/editctl/editor.h"
#include "platform/fs/files.h"
#include "platform/gui/panel.h"
#include "platform/gui/splitter.h"
#include "platform/settings/ini_file.h"
#include "tests/editor/form_fixture.h"
#include "tests/support/build_tree.h"
#include "tests/support/bytes_read.h"
#include "tests/support/drag_and_drop.h"
#include "tests/support/layout_check.h"

namespace sorvane::editor {

// An entry as a failed check shows it; a long node text by its start and length.
void PrintTo(const TYP_TOC& entry, std::ostream* out) {
    *out << "{" << entry.entryNo << ", line " << entry.lineIndex << ", offset " << entry.charOffset << ", \""
         << entry.nodeText.substr(0, 16) << (entry.nodeText.size() > 16 ? "..." : "") << "\" ("
         << entry.nodeText.size() << " bytes)}";
}

namespace {

using lib::ap00Cmn;
using platform::ansi;
using testing::document;

class EditorWindow : public testing::EditorWindowFixture {
protected:
    std::string sample() {
        return write("zust/sample.zurm", document({"Sample", ". " + ansi("はじめに"), ".. Detail",
                                                   "[CMD] tool x", ". 09.06.12 diary", "text", ". Last"}));
    }
    std::string caption() const { return platform::fromQString(form_->windowTitle()); }
};

TEST_F(EditorWindow, NameDecidesModeLayoutAndCaption) {
    struct Case {
        std::string name;
        int mode;
        std::string nameProg;
        bool playButtons;  // the launcher row of Orrindel
        bool secondRow;    // edit mode shows the second button row
        bool visible;
    };
    const std::string doc = sample();
    const std::vector<Case> cases = {
        {"Orrindel", kModeOrrindel, "Orrindel", true, true, true},
        {"QUIREL", kModeQuirel, "Quirel", false, false, true},
        {"quirview", kModeQuirview, "Quirview", false, false, true},
        {"Calmira", kModeEmbedded, "Calmira", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEd09Form1& form = start(c.name, {doc});
        EXPECT_EQ(ap00Cmn.edMode, c.mode);
        EXPECT_EQ(ap00Cmn.nameProg, c.nameProg);
        EXPECT_EQ(form.isVisible(), c.visible);
        EXPECT_EQ(form.btnCmdExe1->isVisibleTo(&form), c.playButtons);
        EXPECT_EQ(form.GcboxCmd->isVisibleTo(&form), c.playButtons);
        EXPECT_EQ(ap00Cmn.flgEdit, c.secondRow);
        // The panel ends 3 pixels below its lowest row shown.
        EXPECT_EQ(form.Panel2->height(),
                  (c.secondRow ? form.btnIndex : form.btnWrap)->geometry().bottom() + 4);
        EXPECT_EQ(form.acPlayExe1->isEnabled(), c.mode == kModeOrrindel);
        if (c.mode == kModeEmbedded) {
            // No document at creation, the caption is the (empty) title, 800 x 600.
            EXPECT_EQ(form.TreeView1->nodeCount(), 0);
            EXPECT_EQ(caption(), "");
            EXPECT_EQ(form.size(), QSize(800, 600));
            EXPECT_NE(ap00Cmn.objParts, nullptr);
        } else {
            EXPECT_EQ(form.TreeView1->nodeCount(), 5);
            EXPECT_EQ(caption(), ap00Cmn.titleProg + " - sample.zurm");
            EXPECT_EQ(ap00Cmn.scType, 3);
            // Without FormWidth just wide enough for both rows: 12 pixels beyond the rightmost control.
            int right = 0;
            for (const controls::TplButton* button : form.Panel20->findChildren<controls::TplButton*>())
                right = std::max(right, button->geometry().right() + 1);
            EXPECT_EQ(form.width(), right + 12);
        }
    }
}

TEST_F(EditorWindow, IniFileNamedOnTheCommandLine) {
    write("mine.ini", "[Quirel]\r\nTitle=Mine\r\nModEdit=ON\r\n");
    const std::string doc = sample();
    TEd09Form1& form = start("Quirel", {doc, "-Inimine.ini", "-IniExpandOFF"});
    EXPECT_EQ(ap00Cmn.pathIni, bin_ + "mine.ini");  // found beside the executable
    EXPECT_EQ(caption(), "Mine - sample.zurm");
    EXPECT_TRUE(ap00Cmn.flgEdit);
    EXPECT_EQ(form.btnSearch->CaptionA()->Caption(), ansi("検索置換"));

    // "-IniExpand..." is no "-Ini": the default file is used.
    start("Quirel", {doc, "-IniExpandOFF"});
    EXPECT_EQ(ap00Cmn.pathIni, bin_ + "ini/Quirel.ini");

    // A wrong name stops before any window shows, naming the file as it was given.
    EXPECT_TRUE(messages().empty());
    platform::setCurrentFolder(dir_.path());
    EXPECT_THROW(start("Quirel", {doc, "-Ininowhere.ini"}), platform::SilentAbort);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(platform::toUtf8(messages()[0]), "INI ファイルが不正です\r\n設定ファイル「" +
                                                   dir_.file("nowhere.ini") +
                                                   "」を読めません。\r\n見つかりません。");
}

// An ini file far over the bound (1 GB, sparse) is told with its size and not read; the window
// opens on its defaults.
TEST_F(EditorWindow, AnIniFileOverTheBoundIsToldAndNotRead) {
    const platform::ScopedNoticeSink boxes([](const std::string& text) { platform::warning(text); });
    const std::string ini = write("ini/Orrindel.ini", "[Orrindel]\r\nTitle=Big\r\n");
    ASSERT_EQ(::truncate(ini.c_str(), 1 << 30), 0);
    const std::string doc = sample();
    const std::uint64_t before = sorvane::testing::bytesRead();
    TEd09Form1& form = start("Orrindel", {doc});
    EXPECT_LT(sorvane::testing::bytesRead() - before, 16u << 20);
    EXPECT_EQ(ap00Cmn.pathIni, ini);
    EXPECT_EQ(caption(), ap00Cmn.titleProg + " - sample.zurm");  // not "Big - ..."
    EXPECT_EQ(form.Editor9->lineCount(), 7);                     // the document is there
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(platform::toUtf8(messages()[0]),
              "設定ファイル「" + ini +
                  "」を読めません。\r\nファイルが大きすぎます（1073741824 バイト、上限 67108864 バイト）。");
}

TEST_F(EditorWindow, NumbersThatAreNoNumbersStillOpenTheWindow) {
    const platform::ScopedNoticeSink boxes([](const std::string& text) { platform::warning(text); });
    lib::ForgetReportedSwitches();
    write("ini/Quirel.ini", "[Quirel]\r\nWrapByte=\r\nTabSpaceCount=x\r\nfunc01=procxx\r\n");
    const std::string doc = sample();
    TEd09Form1& form = start("Quirel", {doc, "-TocPointabc"});
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.edtPoint->value(), 2);
    EXPECT_EQ(form.wrapByte, 80);
    EXPECT_EQ(form.tabSpaceCount, 4);
    EXPECT_EQ(form.GcboxProc->count(), 4);
    EXPECT_EQ(form.TreeView1->nodeCount(), 5);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{ansi("起動オプション -TocPoint の値「abc」は数値ではありません。") +
                                        "\r\n" + ansi("既定の値 2 を使います。")}));
}

TEST_F(EditorWindow, ButtonRowsFitTheWindowAndTheContentsColumnIsUsable) {
    const std::string doc = sample();
    for (const std::string name : {"Orrindel", "Quirel", "Quirview"}) {
        SCOPED_TRACE(name);
        TEd09Form1& form = start(name, {doc, "-Edit"});
        if (!ap00Cmn.flgEdit) form.acEditExecute();  // Quirview: the second row on demand
        ASSERT_TRUE(ap00Cmn.flgEdit);
        for (const controls::TplButton* button : form.Panel20->findChildren<controls::TplButton*>()) {
            if (!button->isVisibleTo(&form)) continue;
            EXPECT_LE(button->geometry().right(), form.width() - 12) << button->objectName().toStdString();
        }
        EXPECT_EQ(form.tocWidth, std::max(kMinDefaultTocWidth, form.width() / 3));
        EXPECT_EQ(form.Splitter31->firstPaneSize(), form.tocWidth);
    }
    // A width from the settings stays.
    write("ini/Quirel.ini", "[Quirel]\r\nTocWidth=120\r\n");
    EXPECT_EQ(start("Quirel", {doc}).Splitter31->firstPaneSize(), 120);
}

TEST_F(EditorWindow, EveryButtonOfBothRowsIsWholeAtTheDefaultAndTheSmallestWidth) {
    const std::string doc = sample();
    // The second row reaches further right than the first: a settings width of 503 pixels was
    // narrower than it.
    write("ini/Orrindel.ini", "[Orrindel]\r\nFormWidth=503\r\n");
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1000), QSize(1920, 1200)}) {
        useScreen(screen.width(), screen.height());
        for (const std::string name : {"Orrindel", "Quirel", "Quirview"}) {
            SCOPED_TRACE(name + " on " + std::to_string(screen.width()) + "x" +
                         std::to_string(screen.height()));
            TEd09Form1& form = start(name, {doc, "-Edit"});
            if (!ap00Cmn.flgEdit) form.acEditExecute();  // Quirview: the second row on demand
            ASSERT_TRUE(form.btnEdit->isVisibleTo(&form));
            const int smallest = form.minimumWidth();
            EXPECT_GE(form.width(), smallest);
            for (const int width : {form.width(), smallest}) {
                form.resize(width, form.height());
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                EXPECT_EQ(sorvane::testing::unreadableControls(*form.Panel20), std::vector<std::string>())
                    << "at " << form.width();
                EXPECT_LE(form.btnEdit->geometry().right(), form.Panel20->width() - 1)
                    << "at " << form.width();
            }
        }
    }
}

TEST_F(EditorWindow, QuirelAndQuirviewWithoutArgumentsOpenTheirShippedDocument) {
    for (const std::string name : {"Quirel", "Quirview"}) {
        SCOPED_TRACE(name);
        const std::string shipped = sorvane::testing::readFile(std::string(sorvane::testing::sourceDir()) +
                                                               "/runtime/zust/" + name + "31.zurm");
        ASSERT_FALSE(shipped.empty());
        const std::string path = write("zust/" + name + "31.zurm", shipped);
        TEd09Form1& form = start(name);
        EXPECT_EQ(ap00Cmn.pathZust, path);
        EXPECT_EQ(caption(), ap00Cmn.titleProg + " - " + name + "31.zurm");
        EXPECT_GT(form.TreeView1->nodeCount(), 3);
        EXPECT_TRUE(messages().empty());
    }
}

TEST_F(EditorWindow, StartDocumentChoices) {
    // No argument: the default document of the main build.
    write("zust/Orrindel31.zurm", document({". Default"}));
    TEd09Form1& form = start("Orrindel");
    EXPECT_EQ(ap00Cmn.pathZust, bin_ + "zust/Orrindel31.zurm");
    EXPECT_EQ(caption(), "Orrindel - Orrindel31.zurm");
    EXPECT_EQ(form.dirLast, bin_ + "zust/");
    EXPECT_EQ(form.Editor9->lineText(0), ". Default");

    // "-File" wins over the first argument.
    const std::string doc = sample();
    start("Orrindel", {"-TocPoint3", "-File" + doc});
    EXPECT_EQ(ap00Cmn.pathZust, doc);

    // A first argument that is a switch is taken as the document: the message, an empty window.
    TEd09Form1& empty = start("Orrindel", {"-TocPoint3"});
    EXPECT_EQ(messages().back(), "Orrindel" + ansi(".exe 正しいファイルを指定してください") + "\r\n" +
                                     ansi("ファイル「") + platform::currentFolder() +
                                     ansi("/-TocPoint3」を開けません。") + "\r\n" + ansi("見つかりません。"));
    EXPECT_EQ(ap00Cmn.pathZust, "");
    EXPECT_EQ(caption(), "Orrindel");
    EXPECT_EQ(empty.TreeView1->nodeCount(), 0);
}

// The document is filled into the editor once the window has its final layout (a later change of
// the editor's width would lay out every line again); a document that cannot be opened is said so
// and the window still comes up, without it.
TEST_F(EditorWindow, StartDocumentFilledOnceAtTheFinalSizeOrRefused) {
    const std::string doc = sample();
    for (const char* name : {"Orrindel", "Quirview"}) {
        TEd09Form1& form = start(name, {doc});
        QCoreApplication::processEvents();
        EXPECT_EQ(form.Editor9->loadedAtWidth(), form.Editor9->viewport()->width()) << name;
        EXPECT_EQ(form.Editor9->lineCount(), 7);
    }

    const std::string huge = write("zust/huge.zurm", "");
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(platform::kMaxDocumentBytes + 1)), 0);
    TEd09Form1& form = start("Orrindel", {huge});
    EXPECT_EQ(messages().back(), platform::documentTooLargeMessage());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ap00Cmn.pathZust, "");
    EXPECT_EQ(caption(), "Orrindel");
    EXPECT_EQ(form.Editor9->lineCount(), 0);
}

TEST_F(EditorWindow, TableOfContentsInTheTree) {
    const std::string doc = sample();
    TEd09Form1& form = start("Quirel", {doc, "-TocPoint1"});
    ASSERT_EQ(form.TreeView1->nodeCount(), 5);
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 4);
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(1)), "2 " + ansi("はじめに"));
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(2)), "Detail");  // not numbered
    EXPECT_EQ(platform::TreeView::nodeData(form.TreeView1->nodeAtIndex(2)), 3);

    // The depth box takes effect at the next build.
    form.edtPoint->setValue(2);
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(2)), "Detail");
    form.btnIndexClick();
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->nodeAtIndex(2)), "2.1 Detail");
}

TEST_F(EditorWindow, ExpandToTheNumberingDepth) {
    const std::string doc = write("zust/d.zurm", document({". A", ".. B", "... C", ".... E", ". D", ".. F"}));
    TEd09Form1& form = start("Quirel", {doc});
    platform::TreeView& tree = *form.TreeView1;
    const auto node = [&tree](int entry) { return tree.nodeByData(entry); };
    form.imgCollapseClick();
    form.imgExpand2Click();  // depth 2 from the first node: the top level opens, nothing deeper
    EXPECT_TRUE(node(1)->isExpanded());
    EXPECT_TRUE(node(5)->isExpanded());
    EXPECT_FALSE(node(2)->isExpanded());

    form.imgCollapseClick();
    tree.selectNode(node(2));
    form.imgExpand2Click();  // from a selected node: that node and two levels below it
    EXPECT_TRUE(node(2)->isExpanded());
    EXPECT_TRUE(node(3)->isExpanded());
    EXPECT_FALSE(node(5)->isExpanded());
}

TEST_F(EditorWindow, JumpsFromSwitchTodayAndTree) {
    const std::string doc = sample();
    // Today (the fixed clock says 2009-06-12) when no "-Jump" is given.
    TEd09Form1& form = start("Quirel", {doc});
    EXPECT_EQ(form.btnBaseLine->CaptionA()->Caption(), "09.06.12");
    EXPECT_EQ(form.Editor9->caretLine(), 4);
    EXPECT_EQ(platform::TreeView::nodeData(form.TreeView1->selectedNode()), 4);

    start("Quirel", {doc, "-JumpDetail"});
    EXPECT_EQ(form_->Editor9->caretLine(), 2);
    EXPECT_EQ(platform::TreeView::nodeData(form_->TreeView1->selectedNode()), 3);

    // A click on a node; no node selected gives the message.
    TEd09Form1& again = *form_;
    again.TreeView1->selectNode(again.TreeView1->nodeAtIndex(4));
    again.TreeView1Click();
    EXPECT_EQ(again.Editor9->caretLine(), 6);
    again.TreeView1->selectNode(nullptr);
    again.TreeView1Click();
    EXPECT_EQ(messages().back(), ansi("ノードが選択されていません。"));

    // A text in no entry changes nothing.
    again.apCmnJump("nothing like it");
    EXPECT_EQ(again.Editor9->caretLine(), 6);
}

TEST_F(EditorWindow, JumpAfterADragSelectsTheEntrysOwnNode) {
    TEd09Form1& form = start("Quirel", {sample(), "-JumpLast"});
    platform::TreeView& tree = *form.TreeView1;
    ASSERT_TRUE(tree.moveNode(tree.nodeByData(5), tree.nodeAtIndex(0)));  // "Last" to the top
    form.apCmnJump(ansi("はじめに"));
    EXPECT_EQ(platform::TreeView::nodeData(tree.selectedNode()), 2);
    EXPECT_EQ(form.Editor9->caretLine(), 1);  // the document lines did not move
}

TEST_F(EditorWindow, JumpInAWrappedDocumentUsesTheHeadingsRow) {
    // The window of the width this was measured in (the jump counts on the control's layout).
    write("ini/Quirel.ini",
          "[Quirel]\r\nWordWrap=ON\r\nWrapByte=40\r\npreLines=1\r\nTocWidth=150\r\nFormWidth=464\r\n");
    const std::string longLine(200, 'x');
    std::vector<std::string> lines = {". First", longLine, longLine, ". Target", "text", longLine, ". End"};
    lines.resize(lines.size() + 100, "filler");  // room to scroll the target to the top
    const std::string doc = write("zust/wrap.zurm", document(lines));
    TEd09Form1& form = start("Quirel", {doc, "-JumpTarget"});
    EXPECT_TRUE(form.flgWrap);
    const int row = form.Editor9->linesToRow(3);
    EXPECT_GT(row, 3);
    EXPECT_EQ(form.Editor9->caretRow(), row);
    EXPECT_EQ(form.Editor9->caretLine(), 3);
    EXPECT_EQ(form.Editor9->topRow(), row - 1);
}

TEST_F(EditorWindow, StaleEntryAfterEditsIsClamped) {
    TEd09Form1& form = start("Quirel", {sample(), "-JumpDetail"});
    form.Editor9->setLines({"only line"});
    form.apCmnJump("Last");  // entry 5 names line 6, which is gone
    EXPECT_EQ(form.Editor9->caretLine(), 0);
}

// Headings and text on lines of tens of kilobytes, which the editor holds in pieces: the entries
// are those of the lines, as loaded and after typing far into a line and at the start of a title.
TEST_F(EditorWindow, ContentsOfLongLines) {
    const std::string doc =
        write("zust/long.zurm", document({". " + std::string(29'998, 'T'), std::string(50'000, 'b'),
                                          ". Second", ".. " + std::string(2'000, 'x')}));
    TEd09Form1& form = start("Quirel", {doc, "-TocPoint1"});
    std::vector<TYP_TOC> expected = {
        {1, 0, 0, "1 " + std::string(1022, 'T')},
        {2, 2, 80'000, "2 Second"},
        {3, 3, 80'008, std::string(1024, 'x')},
    };
    EXPECT_EQ(form.tocTable().entries, expected);

    form.Editor9->setCaret(1, 40'000);
    form.Editor9->insertAtCaret("Z");
    form.Editor9->setCaret(0, 2);
    form.Editor9->insertAtCaret("U");
    form.tocMake();
    expected = {
        {1, 0, 0, "1 U" + std::string(1021, 'T')},
        {2, 2, 80'002, "2 Second"},
        {3, 3, 80'010, std::string(1024, 'x')},
    };
    EXPECT_EQ(form.tocTable().entries, expected);
}

TEST_F(EditorWindow, PlayActionsOnlyInOrrindel) {
    const std::string doc = sample();
    TEd09Form1& form = start("Orrindel", {doc});
    form.Editor9->setCaret(1, 0);
    form.btnCmdExe1->Click();
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{"tool", "x"}));

    start("Quirel", {doc, "-Edit"});
    form_->Editor9->setCaret(1, 0);
    form_->acPlayExe1Execute();
    EXPECT_EQ(starter_.starts.size(), 1u);
}

TEST_F(EditorWindow, JumpActionAndPlayStyle) {
    const std::string doc =
        write("zust/j.zurm", document({". Top", "[jump] Bottom", "text", ". Bottom", "line"}));
    TEd09Form1& form = start("Orrindel", {doc, "-JumpTop"});
    form.Editor9->setCaret(1, 0);
    form.acJumpExecute();
    EXPECT_EQ(form.Editor9->caretLine(), 3);

    EXPECT_TRUE(form.flgExt);
    EXPECT_FALSE(form.GcboxCmd->isEnabled());
    form.btnExtClick();
    EXPECT_FALSE(form.flgExt);
    EXPECT_TRUE(form.GcboxCmd->isEnabled());
    EXPECT_EQ(form.btnExt->CaptionA()->Caption(), ansi("Prog様式"));
}

TEST_F(EditorWindow, HostRunsTheSetUpForEveryReadMe) {
    write("zust/Calmira.zurm", document({". One", ".. Two"}));
    TEd09Form1& form = start("Calmira");
    ap00Cmn.edFormState = 2;
    ap00Readme(form, ReadmeOpener::Calmira);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ap00Cmn.edFormState, 4);
    EXPECT_EQ(form.TreeView1->nodeCount(), 2);
    EXPECT_EQ(form.GcboxProc->count(), 4);

    // Edited, closed (only hidden) and opened again: shown as left, not read again.
    form.Editor9->setLines({". Edited"});
    form.tocMake();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ap00Cmn.edFormState, 3);
    ap00Readme(form, ReadmeOpener::Calmira);
    EXPECT_EQ(form.Editor9->lineText(0), ". Edited");

    // Another host runs the whole set-up again: the lists are filled afresh.
    ap00Readme(form, ReadmeOpener::AlwaysSetMode4);
    EXPECT_EQ(form.TreeView1->nodeCount(), 2);
    EXPECT_EQ(form.GcboxProc->count(), 4);
    EXPECT_EQ(form.Editor9->lineText(0), ". One");

    // A host that tests the file does nothing when it is missing.
    form.hide();
    ap00Cmn.nameProg = "Nothing";
    ap00Readme(form, ReadmeOpener::TestFileKeepMode);
    EXPECT_FALSE(form.isVisible());
    // One that does not test it raises the load's error.
    EXPECT_THROW(ap00Readme(form, ReadmeOpener::AlwaysSetMode4), platform::IoError);
}

TEST_F(EditorWindow, EditModeMenuBarLayoutAndIniSave) {
    TEd09Form1& form = start("Quirel", {sample()});
    form.acEditExecute();
    EXPECT_TRUE(ap00Cmn.flgEdit);
    // The panel ends 3 pixels below its lowest row shown.
    EXPECT_EQ(form.Panel2->height(), form.btnIndex->geometry().bottom() + 4);
    EXPECT_EQ(form.btnSearch->CaptionA()->Caption(), ansi("検索置換"));
    form.acEditExecute();
    EXPECT_EQ(form.Panel2->height(), form.btnWrap->geometry().bottom() + 4);
    EXPECT_EQ(form.btnSearch->CaptionA()->Caption(), ansi("検索"));

    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    form.cmnMenuOnOff();
    EXPECT_TRUE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_TRUE(form.flgMenu);

    // Side by side, stacked, side by side: the tree width comes back.
    form.Splitter31->setFirstPaneSize(180);
    form.acVirticalExecute();
    EXPECT_FALSE(form.flgHorizontal);
    form.acHorizontalExecute();
    EXPECT_EQ(form.Splitter31->firstPaneSize(), 180);

    form.modWordWrap();
    form.cmnIniSave();
    const platform::IniFile ini(bin_ + "ini/Quirel.ini");
    EXPECT_EQ(ini.readString("Quirel", "WordWrap", ""), "ON");
    EXPECT_EQ(ini.readString("Quirel", "ModEdit", ""), "OFF");
    EXPECT_EQ(ini.readString("Quirel", "TocPoint", ""), "2");
    EXPECT_EQ(ini.readInteger("Quirel", "TocWidth", 0), 180);
    EXPECT_EQ(ini.readInteger("Quirel", "FormWidth", 0), form.width());

    start("Orrindel", {sample()});
    form_->cmnIniSave();
    EXPECT_FALSE(platform::IniFile(bin_ + "ini/Orrindel.ini").valueExists("Orrindel", "ModEdit"));
}

TEST_F(EditorWindow, DroppedFilesAndWindowCommands) {
    TEd09Form1& form = start("Quirel", {sample(), "-Edit"});
    form.Editor9->setLines({""});
    form.WMDropFiles({{"/d/a.txt", "/d/b.tar.gz", "/d/c"}, Qt::ControlModifier});
    EXPECT_EQ(form.Editor9->lineList(),
              (std::vector<std::string>{": a,, /d/a.txt", ": b.tar,, /d/b.tar.gz", ": c,, /d/c", ""}));
    form.Editor9->setLines({""});
    form.WMDropFiles({{"/d/" + ansi("表") + ".txt"}, Qt::ShiftModifier});
    EXPECT_EQ(form.Editor9->lineText(0), ansi("表") + ".txt");

    EXPECT_TRUE(form.WMSysCommand(101));
    EXPECT_FALSE(form.WMSysCommand(0xF020));
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv,
              (std::vector<std::string>{bin_ + "Quirel", bin_ + "zust/Quirel.zurm"}));
}

// Files dropped on the window are taken as a copy even where Shift proposes a move (a source
// that moves would remove them); one offered only as a move is refused. Shift still inserts the
// name only.
TEST_F(EditorWindow, DropsOnTheWindowAreCopiesNeverMoves) {
    TEd09Form1& form = start("Orrindel", {sample()});
    form.Editor9->setLines({""});
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/a.txt"))});
    EXPECT_TRUE(sorvane::testing::takenAsCopyWhereShiftProposesAMove(form, data));
    EXPECT_EQ(form.Editor9->lineText(0), "a.txt");

    EXPECT_TRUE(sorvane::testing::refusedWhenOnlyAMove(form, data));
    EXPECT_EQ(form.Editor9->lineText(0), "a.txt");
}

// A CharSize past the size box is the box's largest: the font, the box and INI保存 agree.
TEST_F(EditorWindow, CharSizeBeyondTheSizeBoxIsItsLargest) {
    for (const char* program : {"Orrindel", "Quirview"}) {
        SCOPED_TRACE(program);
        const std::string ini = write("ini/" + std::string(program) + ".ini",
                                      "[" + std::string(program) + "]\r\nCharSize=400\r\n");
        TEd09Form1& form = start(program, {sample()});
        EXPECT_EQ(form.edtSize->value(), 24);
        EXPECT_EQ(form.TreeView1->font().pointSize(), 24);
        // The viewer draws 5 points larger.
        EXPECT_EQ(form.Editor9->font().pointSize(), form.Editor9->viewerStyle() ? 29 : 24);
        form.cmnIniSave();
        EXPECT_EQ(platform::IniFile(ini).readString(program, "CharSize", ""), "24");
    }
}

TEST_F(EditorWindow, ViewerFontAndSizeBox) {
    TEd09Form1& form = start("Quirview", {sample()});
    form.edtSize->setValue(12);
    EXPECT_TRUE(form.Editor9->viewerStyle());
    EXPECT_EQ(form.TreeView1->font().pointSize(), 12);
    start("Quirel", {sample()});
    form_->setFontSize(5);  // ignored
    EXPECT_FALSE(form_->Editor9->viewerStyle());
    EXPECT_NE(form_->TreeView1->font().pointSize(), 5);
}

}  // namespace
}  // namespace sorvane::editor
