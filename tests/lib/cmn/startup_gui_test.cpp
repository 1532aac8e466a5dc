/*
 * Tests two startup steps. makDir asks Yes/No/Cancel before making a missing folder. RunIniFirst
 * reads the program name, ini path and screen from the arguments set through
 * platform::initProgram. Scripted dialogs answer with queued replies and record each message, and
 * a fixed screen service supplies a single 1920x1200 screen.
 */
#include "lib/cmn/startup_gui.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "lib/cmn/mak_dir.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using platform::ModalResult;
using sorvane::testing::TempDir;

class MakDir : public ::testing::Test {
protected:
    TempDir dir_;
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService useDialogs_{dialogs_};
};

// No and Cancel each leave the folder absent; only Yes creates it, one level deep, and each of the
// three questions is recorded.
TEST_F(MakDir, OnlyYesCreatesOneLevel) {
    const std::string folder = dir_.path() + "books";
    for (const ModalResult answer : {ModalResult::No, ModalResult::Cancel}) {
        dialogs_.queueAnswer(answer);
        EXPECT_FALSE(makDir(folder));
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    dialogs_.queueAnswer(ModalResult::Yes);
    EXPECT_TRUE(makDir(folder));
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    ASSERT_EQ(dialogs_.messages().size(), 3u);
    const auto& ask = dialogs_.messages()[0];
    EXPECT_EQ(ask.text,
              platform::ansi("ディレクトリ[") + folder + platform::ansi("]がありません　作成しますか ?"));
    EXPECT_EQ(ask.buttons,
              (std::vector<ModalResult>{ModalResult::Yes, ModalResult::No, ModalResult::Cancel}));
}

// makDir makes only the last level, so with "no" missing, Yes leads to failure and a second
// message naming the folder.
TEST_F(MakDir, MissingParentIsReported) {
    const std::string folder = dir_.path() + "no/parent";
    dialogs_.queueAnswer(ModalResult::Yes);
    EXPECT_FALSE(makDir(folder));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "no"));
    ASSERT_EQ(dialogs_.messages().size(), 2u);
    EXPECT_EQ(dialogs_.messages()[1].text, "makDir(),P10, After CreateDir()  aDir=" + folder);
}

class RunIniFirstTest : public ::testing::Test {
protected:
    // Builds a null-terminated argv from bin_ + exe and the extras. words_ keeps the strings after
    // the call, and moving the vector leaves their buffers where argv points.
    void start(const std::string& exe, const std::vector<std::string>& extra) {
        std::vector<std::string> words{bin_ + exe};
        words.insert(words.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        platform::initProgram(static_cast<int>(words.size()), argv.data());
        words_ = std::move(words);
    }
    // Deletes the trace object RunIniFirst may set; in the failing test it is already null.
    void TearDown() override { delete globals_.objParts; }

    TempDir dir_;
    std::string bin_ = dir_.mkdir("bin");
    std::vector<std::string> words_;
    AppGlobals globals_;
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService useDialogs_{dialogs_};
    platform::FixedScreenService screen_{
        {platform::ScreenInfo{QRect(0, 0, 1920, 1200), QRect(0, 0, 1920, 1160)}}};
    platform::ScopedScreenService useScreen_{screen_};
};

TEST_F(RunIniFirstTest, ReadsArgumentsNameAndScreen) {
    dir_.write("bin/ini/Quaymark.ini", "");
    start("QUAYMARK", {"-IniExpandON"});
    StartupProfile quaymark;
    quaymark.ownSpelling = "Quaymark";
    quaymark.longerIniSwitch = "-IniExpand";
    SetProgramFolders(globals_);
    // The file is named "QUAYMARK", but nameProg takes the profile's spelling, and the ini is
    // found under bin/ini. scType comes out as 7 for this screen.
    const auto outcome = RunIniFirst(nullptr, quaymark, globals_);
    EXPECT_FALSE(outcome.stop);
    EXPECT_EQ(globals_.nameProg, "Quaymark");
    EXPECT_EQ(globals_.pathIni, bin_ + "ini/Quaymark.ini");
    EXPECT_EQ(globals_.scType, 7);
    EXPECT_TRUE(dialogs_.messages().empty());
}

TEST_F(RunIniFirstTest, BadIniStopsInOrder) {
    start("Calmira", {"-Ini" + dir_.path() + "gone.ini"});
    SetProgramFolders(globals_);
    QWidget mainWindow;
    mainWindow.show();
    // The -Ini file is missing, so the shown main window is hidden, one message is shown,
    // SilentAbort is thrown, and objParts stays null.
    EXPECT_THROW(RunIniFirst(&mainWindow, StartupProfile{}, globals_), platform::SilentAbort);
    EXPECT_FALSE(mainWindow.isVisible());
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_EQ(platform::toUtf8(dialogs_.messages()[0].text),
              "INI ファイルが不正です\r\n設定ファイル「" + dir_.path() +
                  "gone.ini」を読めません。\r\n見つかりません。");
    EXPECT_EQ(globals_.objParts, nullptr);
}

}  // namespace
}  // namespace sorvane::lib
