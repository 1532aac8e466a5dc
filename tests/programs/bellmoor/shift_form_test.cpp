// Bellshift's window started from a program folder in a temporary folder: the job done while the
// window is made, the shared ini file, its stops, and the window menu.

#include "programs/bellmoor/shift_form.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/dialogs.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/window_menu.h"
#include "platform/settings/ini_file.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_window.h"
#include "tests/support/scoped_env.h"

namespace sorvane::bellshift {
namespace {

using platform::ansi;

// Each test runs Bellshift in its own temporary folder: the constructor makes root there, makes
// that folder the current one and points the default-folder variables inside it.
class BellshiftWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    // dir_ belongs to the base class, which is built before these members, so its paths are ready
    // to seed cache_ and data_ here.
    BellshiftWindow()
        : cache_("XDG_CACHE_HOME", dir_.file("cache")), data_("XDG_DATA_HOME", dir_.file("data")) {
        // The ini files below name dir_/root as DirRoot, and a missing root stops the start (last
        // test), so it is made first.
        dir_.mkdir("root");
        // Relative "-Ini" arguments such as work/other.txt in the last test are resolved from
        // here.
        platform::setCurrentFolder(dir_.path());
    }

    // Bellshift shares Bellmoor.ini: the download folder is read from the [Bellmoor] section and
    // the filing root from [Bellshift]. Url=keep lets the placement test check that a save leaves
    // the [Bellmoor] section as it was.
    void writeIni(const std::string& dirZip, const std::string& dirRoot) {
        dir_.write("bin/ini/Bellmoor.ini", "[Bellmoor]\r\nDirZip=" + dirZip +
                                               "\r\nUrl=keep\r\n[Bellshift]\r\nDirRoot=" + dirRoot + "\r\n");
    }

    // The job runs while the window is made, so the memo already holds the result when this
    // returns; a stop throws out of it instead (last test).
    TApForm1& start(const std::vector<std::string>& args = {}) { return startProgram("Bellshift", args); }

    // Converted back to the bytes that ansi() gives, which are what the memo expectations below
    // are built with.
    std::string memo() const { return platform::fromQString(form_->Memo1->toPlainText()); }

    // The default folders of a fresh account, inside the test's folder.
    sorvane::testing::ScopedEnv cache_;
    // The data folder holds the default root (data/aozora) and the cache folder the default
    // download folder (cache/aozora), as the fresh-account test shows.
    sorvane::testing::ScopedEnv data_;
};

// Two of the three texts have a title and an author. c.txt has only a title line, so it stays
// without being reported as a failure, and the memo holds a single count line.
TEST_F(BellshiftWindow, FilesTheTextsWhileItOpensAndCountsThem) {
    writeIni(dir_.file("dl"), dir_.file("root"));
    dir_.write("dl/1/a.txt", ansi("吾輩は猫である\r\n夏目漱石\r\n"));
    dir_.write("dl/2/b.txt", ansi("草枕\r\n夏目漱石\r\n"));
    dir_.write("dl/3/c.txt", ansi("題だけ\r\n"));

    TApForm1& form = start();

    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(memo(), ansi("2個のTXTを移動しました"));
    EXPECT_TRUE(platform::fileExists(platform::fromUtf8(dir_.file("root/夏目漱石/草枕.zubk"))));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Bellshift"));
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Bellshift");
    // The program's name is Bellshift, yet its ini path is Bellmoor's file in bin/ini.
    EXPECT_EQ(lib::ap00Cmn.pathIni, dir_.file("bin/ini/Bellmoor.ini"));

    const platform::WindowMenu& menu = *form.SystemMenu;
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU表示"));

    form.show();
    EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{});
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// Three texts sit straight in dl. x.txt meets an existing A/T.zubk and is numbered. y.txt meets a
// file named B where its author folder belongs, and fails. z.txt moves to a new folder C.
TEST_F(BellshiftWindow, NothingIsReplacedAndEveryTextThatStaysIsNamedAndCounted) {
    writeIni(dir_.file("dl"), dir_.file("root"));
    dir_.write("root/A/T.zubk", "old");
    dir_.write("root/B", "a file where the author folder belongs");
    dir_.write("dl/x.txt", "T\r\nA\r\n");
    dir_.write("dl/y.txt", "U\r\nB\r\n");
    dir_.write("dl/z.txt", "V\r\nC\r\n");
    start();
    const std::vector<std::string> lines = [this] {
        std::vector<std::string> out;
        for (const QString& line : form_->Memo1->toPlainText().split(QLatin1Char('\n')))
            out.push_back(platform::fromQString(line));
        return out;
    }();
    // There are four lines: the rename, the failure, the moved count and the failed count. A run
    // with no failure, as in the first test, has no failed-count line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], ansi("同じ題名があるため番号を付けました: ") + dir_.file("dl/x.txt") + " -> " +
                            dir_.file("root/A/T (2).zubk"));
    // rfind(prefix, 0) == 0 checks only the start, since the target and the system's reason follow
    // the arrow.
    EXPECT_EQ(lines[1].rfind(ansi("移動できませんでした: ") + dir_.file("dl/y.txt") + " -> ", 0), 0u)
        << lines[1];
    // The numbered x.txt counts as moved, so 2 is x.txt and z.txt.
    EXPECT_EQ(lines[2], ansi("2個のTXTを移動しました"));
    EXPECT_EQ(lines[3], ansi("1個のTXTを移動できませんでした"));
    EXPECT_EQ(sorvane::testing::readFile(dir_.file("root/A/T.zubk")), "old");
    EXPECT_EQ(sorvane::testing::readFile(dir_.file("root/A/T (2).zubk")), "T\r\nA\r\n");
    EXPECT_TRUE(platform::fileExists(dir_.file("root/C/V.zubk")));
    EXPECT_TRUE(platform::fileExists(dir_.file("dl/y.txt")));
}

// The placement is saved into [Bellshift] of the shared file, and neither DirRoot nor the
// [Bellmoor] section is lost in the rewrite.
TEST_F(BellshiftWindow, SaveIniWritesThePlacementBesideBellmoorsSection) {
    writeIni(dir_.file("dl"), dir_.file("root"));
    // DirZip must name an existing folder or the start stops (last test), so dl is made although
    // it holds no text.
    dir_.mkdir("dl");
    TApForm1& form = start();
    // The ini has no FormTop yet, and the form holds -1.
    EXPECT_EQ(form.formTop, -1);
    form.move(30, 40);
    // Saving goes through the window menu command; move(30, 40) above gives the expected left and
    // top.
    form.SystemMenu->dispatch(platform::syscmd::kSaveIni);
    const platform::IniFile ini(dir_.file("bin/ini/Bellmoor.ini"));
    EXPECT_EQ(ini.readInteger("Bellshift", "FormLeft", -1), 30);
    EXPECT_EQ(ini.readInteger("Bellshift", "FormTop", -1), 40);
    EXPECT_EQ(ini.readInteger("Bellshift", "FormWidth", -1), form.width());
    EXPECT_EQ(ini.readString("Bellmoor", "Url", ""), "keep");
    EXPECT_EQ(ini.readString("Bellshift", "DirRoot", ""), dir_.file("root"));
}

TEST_F(BellshiftWindow, AFreshAccountWorksWithTheDefaultFolders) {
    // No ini file: it is made with the placement; the empty folders mean the defaults, which are
    // made on first use.
    TApForm1& form = start();
    EXPECT_TRUE(dialogs_.messages().empty());
    const platform::IniFile made(dir_.file("bin/ini/Bellmoor.ini"));
    EXPECT_NE(made.readInteger("Bellshift", "FormWidth", -1), -1);
    EXPECT_EQ(form.dirZip, dir_.file("cache/aozora"));
    EXPECT_EQ(form.dirRoot, dir_.file("data/aozora"));
    EXPECT_EQ(memo(), ansi("0個のTXTを移動しました"));

    // What Bellmoor unpacks into its default folder is filed into the default root.
    dir_.write("cache/aozora/book/a.txt", ansi("草枕\r\n夏目漱石\r\n"));
    // A second start() in the same test reads the ini the first one made. book/a.txt lies one
    // folder below the default download folder and is still found.
    start();
    EXPECT_EQ(memo(), ansi("1個のTXTを移動しました"));
    EXPECT_TRUE(platform::fileExists(platform::fromUtf8(dir_.file("data/aozora/夏目漱石/草枕.zubk"))));
}

TEST_F(BellshiftWindow, AnIniFileThatIsAFolderIsNamedWithTheReason) {
    // A notice is a message box, as in the program.
    const platform::ScopedNoticeSink boxes([](const std::string& text) { platform::warning(text); });
    // Bellmoor.ini is made a folder, so reading it as a file fails with the reason checked below.
    dir_.mkdir("bin/ini/Bellmoor.ini");
    start();
    // Told once; the job then runs on the default folders.
    EXPECT_EQ(memo(), ansi("0個のTXTを移動しました"));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    // The box has two lines joined by \r\n: what could not be read, naming the path, then why.
    EXPECT_EQ(dialogs_.messages()[0].text, ansi("設定ファイル「") + dir_.file("bin/ini/Bellmoor.ini") +
                                               ansi("」を読めません。") + "\r\n" +
                                               ansi("ファイルではなくフォルダです。"));
}

// Last in the file: the orderly stop ends the event loop for good.
TEST_F(BellshiftWindow, StopsInOrderWithoutAUsableIniOrFolder) {
    // other.txt exists but is an empty .txt file, and missing.ini does not exist; both -Ini cases
    // expect the same first line.
    dir_.write("work/other.txt", "");
    const struct {
        std::vector<std::string> args;
        std::string dirZip;
        std::string dirRoot;
        std::string message;
    } cases[] = {
        {{"-Iniwork/missing.ini"}, dir_.file("dl"), dir_.file("root"), ansi("INI ファイルが不正です")},
        {{"-Iniwork/other.txt"}, dir_.file("dl"), dir_.file("root"), ansi("INI ファイルが不正です")},
        {{},
         dir_.file("no/dl"),
         dir_.file("root"),
         ansi("DirZip指定の[ ") + dir_.file("no/dl") + ansi(" ]ディレクトリはありません") + "\r\n" +
             ansi("正しいディレクトリを指定してください") + "\r\n"},
        {{},
         dir_.file("dl"),
         dir_.file("no/root"),
         ansi("dirRoot指定の[ ") + dir_.file("no/root") + ansi(" ]ディレクトリはありません") + "\r\n" +
             ansi("正しいディレクトリを指定してください") + "\r\n"},
    };
    // Each pass rewrites the shared ini, so the cases that are not about the ini have a readable
    // one that names the folder under test.
    for (const auto& c : cases) {
        writeIni(c.dirZip, c.dirRoot);
        // Boxes pile up across passes, so each pass counts from the number before it.
        const std::size_t before = dialogs_.messages().size();
        EXPECT_THROW(start(c.args), platform::SilentAbort) << c.message;
        ASSERT_EQ(dialogs_.messages().size(), before + 1);
        // The folder where the folder goes; the system's reason after it.
        EXPECT_EQ(dialogs_.messages().back().text.substr(0, c.message.size()), c.message);
    }
}

}  // namespace
}  // namespace sorvane::bellshift
