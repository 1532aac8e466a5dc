/*
 * Tests the start window and the code that feeds it. AppendStartListText and AppendStartList parse
 * run-list text into RunRow values of four cells; this file uses the title and command cells. The
 * start-menu code parses desktop entries and splits and joins command words. AppendStartMenu
 * appends headings and rows to a run list, and the same reader reads that list back. TApStartForm1
 * loads the list named by startZcsv into a hidden grid and a tree, and starts rows through the
 * process backend, which the fixture records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>

#include "grid/str_col_grid.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/list_field.h"
#include "platform/editctl/tree_view.h"
#include "platform/fs/files.h"
#include "platform/process/command_line.h"
#include "platform/process/recording_backend.h"
#include "programs/calmira/ap_settings.h"
#include "programs/calmira/tools/ap_start.h"
#include "programs/calmira/tools/start_list.h"
#include "programs/calmira/tools/start_menu.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::calmira {
namespace {

using platform::ansi;
using quaymark::RunRow;

// Comment and blank lines are dropped, and so are both Mail rows, whose commands hold "#". The
// heading keeps its "#" command. Missing cells become a single blank. A two-cell line puts its
// second cell into the command, and commas after the third cell stay in the command.
TEST(StartList, LineRules) {
    std::vector<RunRow> rows;
    AppendStartListText(
        "# comment\r\n"
        "\r\n"
        "Mail,post,#disabled\r\n"
        "Mail2,post,x#disabled\r\n"
        ".1 Head,h,#kept\r\n"
        "Only\r\n"
        "Two,cmd a\r\n"
        "Three,c,run x,y,z\r\n",
        rows);
    const std::vector<RunRow> expected = {
        {".1 Head", "h", "#kept", " "},
        {"Only", " ", " ", " "},
        {"Two", " ", "cmd a", " "},
        {"Three", "c", "run x,y,z", " "},
    };
    EXPECT_EQ(rows, expected);
}

// Only .csv and .zcsv files are read, in either letter case. Any other extension, a missing file,
// a folder or an empty path returns false and adds no rows.
TEST(StartList, OnlyCsvAndZcsvFilesAreRead) {
    testing::TempDir dir;
    const std::string text = "A,,run\r\n";
    for (const char* name : {"a.CSV", "b.zcsv", "c.ZCSV"}) {
        std::vector<RunRow> rows;
        EXPECT_TRUE(AppendStartList(dir.write(name, text), rows)) << name;
        EXPECT_EQ(rows.size(), 1u);
    }
    for (const std::string& path : {dir.write("d.zust", text), dir.write("e.txt", text),
                                    dir.file("missing.csv"), dir.mkdir("f.csv"), std::string()}) {
        std::vector<RunRow> rows;
        EXPECT_FALSE(AppendStartList(path, rows)) << path;
        EXPECT_TRUE(rows.empty());
    }
}

// Each case must survive the round trip: JoinCommandLine quotes so that splitCommandLine gives
// back an empty word, embedded blanks, quotes, trailing backslashes and non-ASCII text unchanged.
TEST(StartMenu, QuotedWordsSplitBackUnchanged) {
    const std::vector<std::vector<std::string>> cases = {
        {"prog"},
        {"/opt/My App/run", "--flag", ""},
        {"sh", "a \"quoted\" word", "back\\slash", "end\\"},
        {"x", "trail \\\\", "\\\"", ansi("表示 テスト")},
    };
    for (const auto& words : cases)
        EXPECT_EQ(platform::splitCommandLine(JoinCommandLine(words)), words);
}

// Field codes such as %U, %f and %c are dropped, even inside a word, which leaves "--title=". "%%"
// becomes "%". Quoted words keep their blanks, and escapes inside quotes are undone, so "\s" gives
// a blank. An empty Exec gives no words.
TEST(StartMenu, ExecWordsWithoutFieldCodes) {
    struct Case {
        const char* exec;
        std::vector<std::string> words;
    } cases[] = {
        {"gedit %U", {"gedit"}},
        {"\"/opt/my app/bin\" --new-window %f", {"/opt/my app/bin", "--new-window"}},
        {"sh -c \"echo \\\"hi\\\" \\$HOME\"", {"sh", "-c", "echo \"hi\" $HOME"}},
        {"app --title=%c --pct=100%%", {"app", "--title=", "--pct=100%"}},
        {"\"a\\sb\" c", {"a b", "c"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDesktopExec(c.exec), c.words) << c.exec;
}

// Here Name[ja] becomes the title, and the Desktop Action section does not override the main
// entry. The row is the title, an empty second cell, and the command after one blank.
TEST(StartMenu, DesktopEntryTitleAndVisibility) {
    const DesktopEntry ja = ParseDesktopEntry(
        "[Desktop Entry]\nType=Application\nName=Text Editor\nName[ja]=テキストエディター\nExec=gedit %U\n"
        "[Desktop Action new]\nName=Other\nExec=other\n");
    EXPECT_TRUE(ja.listed);
    EXPECT_EQ(ja.title, ansi("テキストエディター"));
    EXPECT_EQ(ja.words, std::vector<std::string>{"gedit"});
    EXPECT_EQ(StartMenuRow(ja), ansi("テキストエディター") + ",, gedit");

    EXPECT_FALSE(
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\nExec=a\nNoDisplay=true\n").listed);
    EXPECT_FALSE(
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\nExec=a\nHidden=true\n").listed);
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\n").listed);
    // A line break in the command would write a row of its own into the run list.
    EXPECT_FALSE(
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\nExec=a \"b\\n.. X,, rm -rf x\"\n")
            .listed);
    EXPECT_TRUE(
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=A\nExec=a\nNoDisplay=false\n").listed);

    // A comma in the title becomes a full-width comma, so the row keeps its cell count. A program
    // path with a blank is quoted.
    const DesktopEntry comma =
        ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=Foo, Bar\nExec=\"/x y/foo\" %F\n");
    EXPECT_EQ(StartMenuRow(comma), "Foo" + ansi("，") + " Bar,, \"/x y/foo\"");

    // Only applications are listed; a title never starts a heading or a comment row; an application
    // whose title or command holds a control character is left out and told apart.
    const struct {
        const char* entry;
        bool listed;
        const char* title;
        // Marks an entry left out for a control character in its title or command, told apart from
        // an entry that is simply not listed.
        bool control;
    } cases[] = {
        {"[Desktop Entry]\nName=Site\nExec=a\n", false, "Site", false},
        {"[Desktop Entry]\nType=Link\nName=Site\nExec=a\n", false, "Site", false},
        {"[Desktop Entry]\nType=Directory\nName=Games\nExec=a\n", false, "Games", false},
        {"[Desktop Entry]\nType=Application\nName=.hidden player\nExec=a\n", true, "hidden player", false},
        {"[Desktop Entry]\nType=Application\nName=#1 Player\nExec=a\n", true, "1 Player", false},
        {"[Desktop Entry]\nType=Application\nName=.#.\nExec=a\n", false, "", false},
        {"[Desktop Entry]\nType=Application\nName=.\x01#Tab\tbed\nExec=a\n", false, "\x01#Tab\tbed", true},
        {"[Desktop Entry]\nType=Application\nName=Esc\\naped\nExec=a\n", false, "Esc\naped", true},
        {"[Desktop Entry]\nType=Application\nName=Del\x7f\nExec=a\n", false, "Del\x7f", true},
        {"[Desktop Entry]\nType=Application\nName=Two\nExec=a \"b\\nc\"\n", false, "Two", true},
        // A tab between the words, as written or escaped, is a control character all the same.
        {"[Desktop Entry]\nType=Application\nName=Ctrl\nExec=/bin/echo\ta b\n", false, "Ctrl", true},
        {"[Desktop Entry]\nType=Application\nName=Ctrl\nExec=/bin/echo\\ta b\n", false, "Ctrl", true},
        {"[Desktop Entry]\nType=Application\nName=Ctrl\nExec=\"/bin/echo\\t\" a\n", false, "Ctrl", true},
        {"[Desktop Entry]\nType=Application\nName=Ctrl\nExec=/bin/echo\\sa b\n", true, "Ctrl", false},
        // A hidden entry is no row whatever it holds.
        {"[Desktop Entry]\nType=Application\nName=H\tid\nExec=a\nHidden=true\n", false, "H\tid", false},
    };
    // From the table: leading "." and "#" are stripped from the title, and ".#." strips to empty
    // and is not listed. Stripping stops at the first other character, so "\x01" stays. An escaped
    // "\n" in Name becomes a real line break, DEL counts as a control character, and a hidden
    // entry is checked before any control character.
    for (const auto& c : cases) {
        const DesktopEntry e = ParseDesktopEntry(c.entry);
        EXPECT_EQ(e.listed, c.listed) << c.entry;
        EXPECT_EQ(e.title, c.title) << c.entry;
        EXPECT_EQ(e.controlCharacter, c.control) << c.entry;
    }
    // A program whose name begins with "#" or "|" is quoted: the row is no comment and runs it.
    const DesktopEntry hash = ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=H\nExec=#tool -x\n");
    const DesktopEntry bar = ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=B\nExec=|tool\n");
    std::vector<RunRow> rows;
    // Four rows are built from parsed entries and read back through the run-list reader. All four
    // survive, so stripped titles and quoted "#" or "|" programs are not taken for comments.
    AppendStartListText(StartMenuRow(ParseDesktopEntry(cases[3].entry)) + "\r\n" +
                            StartMenuRow(ParseDesktopEntry(cases[4].entry)) + "\r\n" + StartMenuRow(hash) +
                            "\r\n" + StartMenuRow(bar),
                        rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].title, "hidden player");
    EXPECT_EQ(rows[1].title, "1 Player");
    EXPECT_EQ(platform::splitCommandLine(rows[2].command), (std::vector<std::string>{"#tool", "-x"}));
    EXPECT_EQ(rows[3].command, " \"|tool\"");
}

// The user folder holds an entry, a Tools subfolder with an entry and a non-entry file, and an
// empty subfolder. The system folder holds a hidden entry and a plain one. allUsers also names a
// missing folder, which adds no rows.
class StartMenuExport : public ::testing::Test {
protected:
    testing::TempDir dir_;
    StartMenuFolders folders_;

    void SetUp() override {
        dir_.write("user/applications/editor.desktop",
                   "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %f\n");
        dir_.write("user/applications/Tools/calc.desktop",
                   "[Desktop Entry]\nType=Application\nName=Calc\nExec=\"/opt/c c/calc\"\n");
        dir_.write("user/applications/Tools/notes.txt", "not an entry");
        dir_.mkdir("user/applications/Empty");
        dir_.write("sys/applications/hidden.desktop",
                   "[Desktop Entry]\nType=Application\nName=H\nExec=h\nHidden=true\n");
        dir_.write("sys/applications/term.desktop",
                   "[Desktop Entry]\nType=Application\nName=Term\nExec=term\n");
        folders_.user = dir_.file("user/applications");
        folders_.allUsers = {dir_.file("sys/applications"), dir_.file("missing/applications")};
    }
};

// Each call appends the user heading with the user name, the user rows and ".." folder headings,
// then the AllUsers heading and Term. The hidden entry and notes.txt add nothing. A second call
// repeats the whole block after the first.
TEST_F(StartMenuExport, AppendsHeadingsAndRowsEachTime) {
    const std::string list = dir_.write("start.zcsv", "Old,,old\r\n");
    AppendStartMenu(list, "taro", folders_);
    const std::string once = ansi(". スタートメニュー") + "taro\r\n" +
                             "Editor,, editor\r\n"
                             ".. Empty\r\n"
                             ".. Tools\r\n"
                             "Calc,, \"/opt/c c/calc\"\r\n" +
                             ansi(". スタートメニューAllUsers") + "\r\n" + "Term,, term\r\n";
    EXPECT_EQ(testing::readFile(list), "Old,,old\r\n" + once);
    AppendStartMenu(list, "taro", folders_);
    EXPECT_EQ(testing::readFile(list), "Old,,old\r\n" + once + once);

    // The appended rows read back as the start window reads them.
    std::vector<RunRow> rows;
    ASSERT_TRUE(AppendStartList(list, rows));
    // Index 5 is Calc: Old, user heading, Editor, Empty, Tools, Calc.
    EXPECT_EQ(rows[5].command, " \"/opt/c c/calc\"");
    EXPECT_EQ(platform::splitCommandLine(rows[5].command), std::vector<std::string>{"/opt/c c/calc"});
}

// Both cases throw IoError before writing, and the missing list is not created by the attempt.
TEST_F(StartMenuExport, MissingRunListOrFolderWritesNothing) {
    // Told with the list's path and the reason.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir_.file("none.zcsv"), "見つかりません。"},
        {dir_.mkdir("folder.zcsv"), "ファイルではなくフォルダです。"},
    };
    for (const auto& c : cases) {
        try {
            AppendStartMenu(c.path, "taro", folders_);
            ADD_FAILURE() << c.path;
        } catch (const platform::IoError& e) {
            EXPECT_EQ(e.message(),
                      ansi("ファイル「") + c.path + ansi("」に書き込めません。") + "\r\n" + ansi(c.reason));
        }
    }
    EXPECT_FALSE(platform::fileExists(dir_.file("none.zcsv")));
}

// Twelve nested folders walked from depth 1 with a maximum of 10. Folder d0 gets 2 dots and d8
// gets 10. d9 would need 11, so nine lines are written.
TEST_F(StartMenuExport, DepthStopsAtTheMaximum) {
    std::string nested = "user2";
    for (int i = 0; i < 12; ++i)
        nested += "/d" + std::to_string(i);
    dir_.mkdir(nested);
    StartMenuResult out;
    StartMenuDir(dir_.file("user2"), 1, 10, out);
    ASSERT_EQ(out.lines.size(), 9u);
    EXPECT_EQ(out.lines.back(), std::string(10, '.') + " d8");
}

// "again" links to user3 itself. big.desktop is over 2 MiB of "#" padding. Only a.desktop yields a
// line.
TEST_F(StartMenuExport, LinkedFoldersAreNotWalkedAndOversizedEntriesNotRead) {
    // A link back to the folder itself would walk it again at every level.
    dir_.write("user3/a.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=a\n");
    dir_.write("user3/big.desktop",
               "[Desktop Entry]\nType=Application\nName=Big\nExec=big\n" + std::string(2 << 20, '#') + "\n");
    ASSERT_EQ(::symlink(dir_.file("user3").c_str(), dir_.file("user3/again").c_str()), 0);
    StartMenuResult out;
    StartMenuDir(dir_.file("user3"), 1, 10, out);
    EXPECT_EQ(out.lines, std::vector<std::string>{"A,, a"});
}

// Each test starts processes through a recording backend and shows dialogs through scripted ones.
// The current folder is restored afterwards. host() hands the window the fixture's settings and
// globals.
class StartWindow : public ::testing::Test {
protected:
    testing::TempDir dir_;
    testing::ScopedCurrentFolder restoreFolder_;  // running a row enters its folder
    CalmiraSettings settings_;
    lib::AppGlobals globals_;
    platform::RecordingProcessBackend backend_;
    // Members are built in declaration order, so backend_ exists before this scope guard takes it
    // and is destroyed after the guard.
    platform::ScopedProcessBackend scopedBackend_{backend_};
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService scopedDialogs_{dialogs_};

    StartFormHost host() {
        // dirProg is the temp folder's path without its last character.
        globals_.dirProg = dir_.path().substr(0, dir_.path().size() - 1);
        StartFormHost h;
        h.settings = &settings_;
        h.globals = &globals_;
        return h;
    }
};

// A list one byte over kMaxRunListBytes is not read, and the tree stays empty. The message is
// posted rather than shown at once. It appears only after sendPostedEvents, and it begins with the
// reason line and then the list's path.
TEST_F(StartWindow, AListTooLargeToReadIsToldAndTheTreeStaysEmpty) {
    settings_.startZcsv = dir_.write("huge.zcsv", std::string(quaymark::kMaxRunListBytes + 1, 'x'));
    TApStartForm1 form(host());
    EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(
        dialogs_.messages()[0].text.rfind(ansi("実行リストを読めません") + "\r\n" + settings_.startZcsv, 0),
        0u);
}

TEST_F(StartWindow, TreeOfHeadingsAndRowsAndDoubleClickRuns) {
    settings_.startZcsv = dir_.write("list.zcsv",
                                     "Loose,,loose-cmd\r\n"
                                     ".9 First,,\r\n"
                                     "Run,,  tool --x  \r\n"
                                     ". Second,,\r\n"
                                     ".. Third,,\r\n"
                                     "Blank\r\n");
    TApStartForm1 form(host());
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("スタート(Calmira)"));
    // Headings are renumbered in the grid; the tree shows their texts without numbers.
    EXPECT_EQ(form.SGrid1->Cells(0, 2), ".1 First");
    EXPECT_EQ(form.SGrid1->Cells(0, 4), ".2 Second");
    EXPECT_EQ(form.SGrid1->Cells(0, 5), ".2.1 Third");
    EXPECT_FALSE(form.SGrid1->isVisible());
    // The tree has three top-level nodes: Loose comes before any heading, then First and Second,
    // with Third under Second. Rows under a heading are not top-level nodes.
    ASSERT_EQ(form.TreeView1->topLevelItemCount(), 3);
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->topLevelItem(0)), "Loose");
    EXPECT_EQ(platform::TreeView::nodeText(form.TreeView1->topLevelItem(1)), "First");
    const auto* second = form.TreeView1->topLevelItem(2);
    ASSERT_EQ(second->childCount(), 1);
    EXPECT_EQ(platform::TreeView::nodeText(second->child(0)), "Third");

    form.TreeView1DblClick();  // nothing selected
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(dialogs_.messages()[0].text, ansi("ノードが選択されていません。"));

    // TocSelect2 takes the 1-based grid row: 1 Loose, 2 First, 3 Run, 6 Blank. Run's command "
    // tool --x  " splits into two words. Blank and the heading start nothing, so there is one
    // start.
    form.TocSelect2(3);  // "Run"
    form.TocSelect2(6);  // "Blank": its command cell is a blank
    form.TocSelect2(2);  // a heading without a command
    ASSERT_EQ(backend_.starts.size(), 1u);
    EXPECT_EQ(backend_.starts[0].argv, (std::vector<std::string>{"tool", "--x"}));
}

// Folder names are the user's to choose: one holding a line break would put its second half into
// the list as a row of its own, and a second "," would give a heading a command cell.
TEST_F(StartWindow, TheExportLeavesOutNamesWithControlCharactersAndTheWindowRunsNothingOfThem) {
    // Builds the text of a minimal application entry with the given name and Exec line.
    const auto entry = [](const char* name, const char* exec) {
        return std::string("[Desktop Entry]\nType=Application\nName=") + name + "\nExec=" + exec + "\n";
    };
    dir_.write("apps/Good/good.desktop", entry("Good", "good --run"));
    dir_.write("apps/x\nInjected,, touch PWNED/inner.desktop", entry("Inner", "inner"));
    dir_.write("apps/Tab\tbed/Deeper/deep.desktop", entry("Deep", "deep"));
    dir_.write("apps/Good/title.desktop", entry("Two\\nLines,, touch TITLE", "title"));
    dir_.write("apps/Good/ok.desktop", entry("Ok", "ok"));
    dir_.mkdir("apps/a,,touch COMMA");
    dir_.mkdir("apps/Del\x7f");
    StartMenuFolders folders;
    folders.user = dir_.file("apps");
    settings_.startZcsv = dir_.write("start.zcsv", "Old,,old\r\n");

    // The user name holds CR LF and ",,", so it too is left out, and the user heading is written
    // without it.
    const StartMenuResult done = AppendStartMenu(settings_.startZcsv, "taro\r\n,,touch USER", folders);
    const std::string text = testing::readFile(settings_.startZcsv);
    std::size_t lines = 0;
    // Every line must end in CR LF and hold no control character. The count covers every line, so
    // a name split across lines would raise it above 7.
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "a line ends in CR LF";
        const std::string line = text.substr(at, end - at);
        EXPECT_FALSE(platform::holdsControlCharacter(line)) << platform::visibleControlCharacters(line);
        at = end + 2;
    }
    EXPECT_EQ(lines, 7u);  // the old row, two headings of the menu, two of folders, two rows
    EXPECT_EQ(done.leftOut,
              (std::vector<std::string>{"taro\r\n,,touch USER", dir_.file("apps/Del\x7f"),
                                        dir_.file("apps/Good/title.desktop"), dir_.file("apps/Tab\tbed"),
                                        dir_.file("apps/x\nInjected,, touch PWNED")}));
    // LeftOutMessage counts the five names. A result with nothing left out gives an empty message.
    EXPECT_NE(LeftOutMessage(settings_.startZcsv, done).find(ansi("名前5件")), std::string::npos);
    EXPECT_EQ(LeftOutMessage(settings_.startZcsv, StartMenuResult{}), "");

    // The start window: no row of a left-out name; every row run, none starts what a name held.
    TApStartForm1 form(host());
    std::vector<std::string> titles;
    for (const RunRow& row : form.rows())
        titles.push_back(row.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Old", ansi(".1 スタートメニュー"),
                                                ".1.1 a" + ansi("，，") + "touch COMMA", ".1.2 Good", "Good",
                                                "Ok", ansi(".2 スタートメニューAllUsers")}));
    // Every grid row from 1 to the last is run. Headings start nothing. The comma folder stays one
    // heading, with its commas made full-width.
    for (int entry = 1; entry <= static_cast<int>(form.rows().size()); ++entry)
        form.TocSelect2(entry);
    std::vector<std::vector<std::string>> started;
    for (const auto& start : backend_.starts)
        started.push_back(start.argv);
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"old"}, {"good", "--run"}, {"ok"}}));
}

// An empty path, a missing file and a .txt file each give an empty tree without throwing.
TEST_F(StartWindow, NoListGivesAnEmptyTree) {
    for (const std::string& path :
         {std::string(), dir_.file("missing.zcsv"), dir_.write("a.txt", "A,,a\r\n")}) {
        settings_.startZcsv = path;
        TApStartForm1 form(host());
        EXPECT_EQ(form.TreeView1->topLevelItemCount(), 0) << path;
    }
}

}  // namespace
}  // namespace sorvane::calmira
