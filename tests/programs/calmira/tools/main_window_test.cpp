// The calendar window with its tool windows built in: the renamer window from command 7, the
// geometry of shown tool windows saved by INI保存, the timer window's refresh by the file check,
// the trace lines of the openers, and the font size reaching the editor window.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "grid/str_col_grid.h"
#include "platform/app/application.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"
#include "platform/gui/geometry.h"
#include "platform/gui/inputs.h"
#include "platform/gui/lists.h"
#include "platform/settings/ini_file.h"
#include "programs/calmira/ap_tools.h"
#include "programs/calmira/tools/ap_timer.h"
#include "programs/tessaly/ap_name.h"
#include "tests/programs/calmira/calmira_window.h"
#include "tests/support/layout_check.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;

// Registers the tool windows, then writes an INI that turns on the start, stopwatch, renamer and
// capture functions. StartZcsv points at a list under bin/param with one heading and one row,
// "Row", whose command is echo.
class CalmiraTools : public fixtures::CalmiraWindow {
protected:
    CalmiraTools() {
        RegisterCalmiraTools();
        writeIni("funcStart=ON\r\nfuncStopWatch=ON\r\nfuncReName=ON\r\nfuncCapture=ON\r\nStartZcsv=" +
                 dir_.write("bin/param/start.zcsv", ".Head,,\r\nRow,,echo\r\n") + "\r\n");
    }
    // Returns the widget of the tool window built for command id, or null when the form holds
    // none. After runCommand, null means the command built no window.
    QWidget* tool(TApForm1& form, std::int32_t id) {
        const auto it = form.tools.find(id);
        return it == form.tools.end() ? nullptr : it->second->widget();
    }
    // Opens bin_ ini/Calmira.ini, the file read back after cmnIniSave.
    platform::IniFile ini() const { return platform::IniFile(bin_ + "ini/Calmira.ini"); }
};

// At each screen size, the calendar, each tool window and the message dialog must show every
// caption whole. unreadableControls reports the ones that are cut, so an empty list passes.
TEST_F(CalmiraTools, EveryWindowShowsItsCaptionsWholeOnSmallAndLargeScreens) {
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1200)}) {  // characters 13 and 20 high
        useScreen(screen.width(), screen.height());
        TApForm1& form = start();
        form.show();
        EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{}) << screen.height();
        for (const std::int32_t id : {kCmdStart, kCmdTimer, kCmdStopWatch, kCmdReName, kCmdCapture}) {
            form.runCommand(id);
            QWidget* window = tool(form, id);
            ASSERT_NE(window, nullptr) << id;
            // The stopwatch opens as a strip with the clock; pulled open, it shows its counters.
            if (id == kCmdStopWatch) window->resize(340, 537);
            EXPECT_EQ(sorvane::testing::unreadableControls(*window), std::vector<std::string>{})
                << screen.height() << " " << window->objectName().toStdString();
        }
        // The dialog is checked with a time and a Japanese line. It is then closed so the next
        // screen size starts without it.
        form.msgDlg().showMessage("12:00 " + ansi("お昼の時間です"));
        EXPECT_EQ(sorvane::testing::unreadableControls(form.msgDlg()), std::vector<std::string>{});
        form.msgDlg().close();
    }
}

// The renamer is offered in the command combo and is not built before its first run. Once run, it
// is hosted in Calmira with its own size box and exit button hidden, and it shares the calendar's
// work folder.
TEST_F(CalmiraTools, TheRenamerWindowOpensFromCommandSeven) {
    TApForm1& form = start();
    std::vector<std::string> items;
    for (int i = 0; i < form.GcboxCmd->count(); ++i)
        items.push_back(platform::fromQString(form.GcboxCmd->itemText(i)));
    EXPECT_NE(std::find(items.begin(), items.end(), ansi("リネーム画面")), items.end());
    EXPECT_EQ(form.commands.tblFunc[kCmdReName].state, kNotBuilt);

    form.runCommand(kCmdReName);
    auto* name = dynamic_cast<tessaly::TApNameForm1*>(tool(form, kCmdReName));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(name->hosted());
    EXPECT_EQ(form.commands.tblFunc[kCmdReName].state, kShown);
    EXPECT_EQ(platform::fromQString(name->windowTitle()), ansi("リネーム(Calmira)"));
    EXPECT_FALSE(name->edtSize->isVisibleTo(name));
    EXPECT_FALSE(name->BtnExit->isVisibleTo(name));
    // Its external editor's names: tmpReName.txt in the private folder of Calmira's work folder.
    EXPECT_EQ(name->settings.textName, "tmpReName.txt");
    EXPECT_EQ(name->settings.tmpDir, form.settings.tmpDir);
    EXPECT_TRUE(name->settings.textPath.empty());
    // The opener traces the form's creation and its placement. The P16 line has the format that
    // CalmiraNamePlacementTrace produces.
    EXPECT_TRUE(parts_.tracked("ap00Name():ApNameForm1.FormCreate()"));
    EXPECT_TRUE(parts_.tracked("FormCreateProc():P16:nameFormTop="));

    // Closing only hides it; opening again shows the same window with its lists as they were.
    name->WMDropFiles({dir_.write("work/a.txt", "a")});
    name->close();
    // Closing sets kClosed in the state table rather than kNotBuilt.
    EXPECT_EQ(form.commands.tblFunc[kCmdReName].state, kClosed);
    form.runCommand(kCmdReName);
    // The same pointer proves that the second run reuses the hidden window.
    EXPECT_EQ(tool(form, kCmdReName), name);
    EXPECT_EQ(name->paths().size(), 1u);
    EXPECT_TRUE(parts_.tracked("ap00Name():ApNameForm1.Show"));

    // The calendar's font size reaches its lists while it is shown.
    form.boxSize->setValue(15);
    form.setCalendarFontSize(15);
    EXPECT_EQ(name->memoPath->font().pointSize(), 15);
}

// The INI keys ModExt, Editor, NameFormTop and NameformLeft reach the renamer: extension mode is
// on, the editor path is quoted whole, and the window stands at left 50, top 40.
TEST_F(CalmiraTools, TheRenamerTakesCalmirasSettings) {
    writeIni("funcReName=ON\r\nModExt=ON\r\nEditor=" + dir_.write("bin/my editor", "#!/bin/sh\n") +
             "\r\nNameFormTop=40\r\nNameformLeft=50\r\n");
    TApForm1& form = start();
    form.runCommand(kCmdReName);
    auto* name = dynamic_cast<tessaly::TApNameForm1*>(tool(form, kCmdReName));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->extMode());
    EXPECT_EQ(name->settings.editor, "\"" + bin_ + "my editor\"");  // one word, blanks and all
    EXPECT_EQ(name->pos(), QPoint(50, 40));
    // The rename boxes carry Calmira's caption.
    name->WMDropFiles({dir_.write("work/a.txt", "a")});
    // One dropped file and an empty editor line make BtnRenameClick show a message. Only its
    // caption is checked.
    name->Editor1->setLines({""});
    name->BtnRenameClick();
    ASSERT_FALSE(dialogs_.messages().empty());
    EXPECT_EQ(dialogs_.messages().back().caption, "ziName");
}

// Three tool windows are opened, two are moved and one is closed before saving. Shown windows
// write their outer bounds, the closed start window writes no StartFormTop, and the timer window
// returns to its saved bounds after a restart.
TEST_F(CalmiraTools, IniSaveWritesTheGeometryOfShownToolWindows) {
    TApForm1& form = start();
    form.show();  // the tool windows take the calendar's frame until their own is known
    form.runCommand(kCmdTimer);
    form.runCommand(kCmdStart);
    form.runCommand(kCmdReName);
    // The expected values are read back with outerBounds after the move rather than taken from
    // these rectangles.
    platform::setOuterBounds(tool(form, kCmdTimer), QRect(11, 22, 400, 300));
    platform::setOuterBounds(tool(form, kCmdReName), QRect(55, 66, 700, 420));
    tool(form, kCmdStart)->close();  // closed: its keys stay as they were
    form.cmnIniSave();
    const platform::IniFile file = ini();
    const QRect timer = platform::outerBounds(tool(form, kCmdTimer));
    EXPECT_EQ(file.readInteger("Calmira", "TimerFormTop", -1), timer.top());
    EXPECT_EQ(file.readInteger("Calmira", "TimerFormLeft", -1), timer.left());
    EXPECT_EQ(file.readInteger("Calmira", "TimerFormWidth", -1), timer.width());
    EXPECT_EQ(file.readInteger("Calmira", "TimerFormHeight", -1), timer.height());
    EXPECT_EQ(file.readInteger("Calmira", "NameformLeft", -1),
              platform::outerBounds(tool(form, kCmdReName)).left());
    EXPECT_EQ(file.readInteger("Calmira", "NameformWidth", -1),
              platform::outerBounds(tool(form, kCmdReName)).width());
    // NameDirWidth only has to be positive. ModExt comes out OFF because the fixture's INI sets no
    // ModExt.
    EXPECT_GT(file.readInteger("Calmira", "NameDirWidth", -1), 0);
    EXPECT_EQ(file.readString("Calmira", "ModExt", ""), "OFF");
    // The "none" default tells an absent key apart from any value that was written.
    EXPECT_EQ(file.readString("Calmira", "StartFormTop", "none"), "none");

    // Read back at the next start: the timer window opens where it was left.
    start();
    form_->show();
    form_->runCommand(kCmdTimer);
    EXPECT_EQ(platform::outerBounds(tool(*form_, kCmdTimer)), timer);
}

// The zust file's timer line gives the first grid row its time left. Setting the clock and running
// the file check must redraw that cell within the command itself.
TEST_F(CalmiraTools, TheTimerWindowShowsTheTimeLeftAndTheFileCheckRedrawsIt) {
    dir_.write("zust/zu00003.zust", "[TIMER BEGIN] x\r\n11:00M soon\r\n");
    TApForm1& form = start();
    form.runCommand(kCmdTimer);
    auto* timer = dynamic_cast<TApTimerForm1*>(tool(form, kCmdTimer));
    ASSERT_NE(timer, nullptr);
    // Column 0 holds the time left, and LeftCol 0 keeps it in sight.
    EXPECT_EQ(timer->SGrid1->LeftCol(), 0);  // 残り時間 in sight
    EXPECT_EQ(timer->SGrid1->Cells(0, 1), "00:59:00");
    clock_.set(platform::EncodeDateTime(2026, 1, 6, 9, 30, 0));
    form.runCommand(kCmdFileCheck);  // redraws at once, not on the fifth tick
    EXPECT_EQ(timer->SGrid1->Cells(0, 1), "00:29:00");
}

TEST_F(CalmiraTools, TheTimerWindowsReloadReportsABadLineAndKeepsTheMemo) {
    dir_.write("zust/zu00003.zust", "[TIMER BEGIN] x\r\n1x:30M bad\r\n11:00M good\r\n");
    TApForm1& form = start();
    // Posted events from the start are run first, so atStart excludes them and the reload adds
    // just one message.
    runPosted();
    const std::size_t atStart = dialogs_.messages().size();
    form.runCommand(kCmdTimer);
    auto* timer = dynamic_cast<TApTimerForm1*>(tool(form, kCmdTimer));
    ASSERT_NE(timer, nullptr);
    form.Memo1->setPlainText(QStringLiteral("kept"));
    timer->btnCountDownSetClick();
    runPosted();
    ASSERT_EQ(dialogs_.messages().size(), atStart + 1);
    EXPECT_NE(dialogs_.messages().back().text.find("zu00003.zust 2"), std::string::npos);
    EXPECT_EQ(form.Memo1->toPlainText(), QStringLiteral("kept"));
    EXPECT_EQ(form.timers.timerMax, 3);
}

// Closing the calendar hides the stopwatch and capture windows it opened and asks the application
// to stop.
TEST_F(CalmiraTools, ClosingTheCalendarClosesItsToolWindows) {
    TApForm1& form = start();
    form.show();
    form.runCommand(kCmdStopWatch);
    form.runCommand(kCmdCapture);
    ASSERT_TRUE(tool(form, kCmdStopWatch)->isVisible());
    form.close();
    EXPECT_FALSE(tool(form, kCmdStopWatch)->isVisible());
    EXPECT_FALSE(tool(form, kCmdCapture)->isVisible());
    EXPECT_TRUE(platform::Application::instance()->stopRequested());
}

// The capture and start openers trace their creation. The start window's P20 line reports the
// fixture list's two lines and its row title "Row".
TEST_F(CalmiraTools, OpenersTraceTheirWindows) {
    TApForm1& form = start();
    form.runCommand(kCmdCapture);
    form.runCommand(kCmdStart);
    EXPECT_TRUE(parts_.tracked("ap00Capt():ApFormCapt.FormCreate()"));
    EXPECT_TRUE(parts_.tracked("ap00Start():ApStartForm1.FormCreateProc()"));
    EXPECT_TRUE(parts_.tracked("P20:linesMax[2],pStr[Row]"));
}

// With a ReadMe file in bin/zust, ap00Readme uses the editor form passed in through edForm. Once
// it is open, a font size of 17 reaches the editor's size box.
TEST_F(CalmiraTools, TheFontSizeReachesTheEditorWindowsSizeBox) {
    dir_.write("bin/zust/Calmira.zurm", ".ReadMe\r\n");
    TApForm1& form = start();
    editor::TEd09Form1 readme;
    form.edForm = &readme;
    form.ap00Readme();
    ASSERT_EQ(lib::ap00Cmn.edFormState, 4);
    form.setCalendarFontSize(17);
    EXPECT_EQ(readme.edtSize->value(), 17);
    // The local editor is closed before it goes out of scope while form still points at it.
    readme.close();
}

// The export reads folders named by XDG_DATA_HOME and XDG_DATA_DIRS. One folder name holds a line
// break and ",,", so written as it is it would become a row of its own. It must be left out,
// traced by path, and reported once.
TEST_F(CalmiraTools, TheStartMenuExportTellsAndTracesTheNamesItLeftOut) {
    const std::string list = dir_.write("bin/param/start.zcsv", "Old,,old\r\n");
    writeIni("funcStartAdd=ON\r\nStartZcsv=" + list + "\r\n");
    dir_.write("data/applications/x\nInjected,, touch PWNED/a.desktop",
               "[Desktop Entry]\nType=Application\nName=A\nExec=a\n");
    dir_.write("data/applications/b.desktop", "[Desktop Entry]\nType=Application\nName=B\nExec=b\n");
    const sorvane::testing::ScopedEnv data("XDG_DATA_HOME", dir_.file("data").c_str());
    // XDG_DATA_DIRS names a folder that does not exist, so the AllUsers heading comes last with no
    // rows after it.
    const sorvane::testing::ScopedEnv dirs("XDG_DATA_DIRS", dir_.file("none").c_str());
    TApForm1& form = start();
    form.runCommand(kCmdStartAdd);
    // The user's heading (with the user's name), the one row, everyone's heading.
    const std::string text = sorvane::testing::readFile(list);
    const std::string head = "Old,,old\r\n" + ansi(". スタートメニュー");
    const std::string tail = "\r\nB,, b\r\n" + ansi(". スタートメニューAllUsers") + "\r\n";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    ASSERT_GE(text.size(), head.size() + tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // Between the user heading and the one row lies only the user name, which must hold no CR, LF
    // or comma.
    EXPECT_EQ(text.substr(head.size(), text.size() - head.size() - tail.size()).find_first_of("\r\n,"),
              std::string::npos);
    // The trace writes the left-out line break as backslash-n, so the trace line stays one line.
    EXPECT_TRUE(
        parts_.tracked("P21:leftOut[" + dir_.file("data/applications/x\\nInjected,, touch PWNED") + "]"));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text,
              ansi("実行リスト「") + list +
                  ansi("」へのスタートメニューの追加で、改行やタブなどの制御文字を含む名前1件を"
                       "除きました（フォルダはその中の項目ごと）。"));
}

}  // namespace
}  // namespace sorvane::calmira
