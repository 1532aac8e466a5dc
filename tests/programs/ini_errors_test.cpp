// The programs that read an ini file at their start, each started from a program folder in a
// temporary folder over an ini file it cannot read: in its place a folder, a pipe, a file its user
// may not read, bytes that are no text, a file far over the size bound, or a "-Ini" name that leads
// nowhere. What the user is told is read as shown (the message box's text, decoded): the file's
// path and the reason in Japanese, under the program's own first line where it has one. The
// programs that need the file stop; Vantrope goes on with its defaults.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "programs/bellmoor/moor_form.h"
#include "programs/calforge/ap03_main.h"
#include "programs/launcher-parts/vantrope/van_main.h"
#include "programs/quaymark/ap_start.h"
#include "tests/programs/started_program.h"
#include "tests/support/bytes_read.h"
#include "tests/support/file_clock.h"
#include "tests/support/unprivileged.h"

namespace sorvane {
namespace {

using testing::Shown;

class IniErrors : public testing::StartedProgram {
protected:
    IniErrors() {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture_ = dir_.file("picture.png");
        picture.save(QString::fromStdString(picture_), "PNG");
        platform::setCurrentFolder(dir_.path());
    }

    // How each program starts over its ini file, and what it says when it cannot read it.
    struct Program {
        const char* name;
        std::function<Shown(IniErrors&, const std::vector<std::string>&)> start;
        std::vector<std::string> args;  // a target that lets the program go on
        bool stops;                     // over a default ini file it cannot read
        const char* firstLine;          // its own line above the file's ("" for none)
    };
    std::vector<Program> programs() const {
        return {
            {"Quaymark",
             [](IniErrors& t, const auto& a) { return t.start<quaymark::TApStartForm1>("Quaymark", a); },
             {},
             true,
             ""},
            {"Bellmoor",
             [](IniErrors& t, const auto& a) { return t.start<bellmoor::TApForm1>("Bellmoor", a); },
             {},
             true,
             ""},
            {"Calforge",
             [](IniErrors& t, const auto& a) { return t.start<calforge::TAp03Form1>("Calforge", a); },
             {},
             true,
             "INI ファイルが不正です"},
            {"Vantrope",
             [](IniErrors& t, const auto& a) { return t.start<vantrope::TApForm1>("Vantrope", a); },
             {picture_},
             false,
             ""},
        };
    }

    // The text the user reads for the ini file `utf8Path`.
    static std::string told(const Program& program, const std::string& utf8Path, const std::string& reason) {
        const std::string file = "設定ファイル「" + utf8Path + "」を読めません。\r\n" + reason;
        return *program.firstLine ? program.firstLine + std::string("\r\n") + file : file;
    }

    std::string iniOf(const Program& program) const { return bin_ + "ini/" + program.name + ".ini"; }

    std::string picture_;
};

TEST_F(IniErrors, AnIniFileThatCannotBeReadIsNamedWithTheReason) {
    // The user may not read it: the body runs as the unprivileged user, in a child, before this
    // process has made a window of its own.
    for (const Program& program : programs()) {
        const std::string ini = iniOf(program);
        dir_.write("bin/ini/" + std::string(program.name) + ".ini", "[x]\r\n");
        testing::handOver(dir_.path());
        ASSERT_EQ(::chmod(ini.c_str(), 0), 0);
        EXPECT_TRUE(testing::runUnprivileged([&] {
            const Shown shown = program.start(*this, program.args);
            EXPECT_EQ(shown.stopped, program.stops) << program.name;
            EXPECT_EQ(shown.texts, std::vector<std::string>{told(program, ini, "アクセスが拒否されました。")})
                << program.name;
        })) << program.name;
        ASSERT_EQ(::unlink(ini.c_str()), 0);
    }

    std::vector<std::uint8_t> noise(64 * 1024);
    std::mt19937 random(20260101);
    for (std::uint8_t& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reason;
    } cases[] = {
        {"a folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
         "ファイルではなくフォルダです。"},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "この種類の項目は扱えません（パイプや装置など）。"},
        {"random bytes",
         [&noise](const std::string& p) {
             std::ofstream(p, std::ios::binary)
                 .write(reinterpret_cast<const char*>(noise.data()),
                        static_cast<std::streamsize>(noise.size()));
         },
         "テキストファイルではありません（NUL 文字を含みます）。"},
        {"1 GB (sparse)",
         [](const std::string& p) {
             std::ofstream{p};
             ASSERT_EQ(::truncate(p.c_str(), 1 << 30), 0);
         },
         "ファイルが大きすぎます（1073741824 バイト、上限 67108864 バイト）。"},
    };
    for (const Program& program : programs()) {
        const std::string ini = iniOf(program);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program.name) + ", " + c.what);
            std::filesystem::remove_all(ini);
            c.make(ini);
            const std::uint64_t before = testing::bytesRead();
            const Shown shown = program.start(*this, program.args);
            // Not one byte of the ini file was taken in: far less than even the bound was read.
            EXPECT_LT(testing::bytesRead() - before, 16u << 20);
            EXPECT_EQ(shown.stopped, program.stops);
            EXPECT_EQ(shown.texts, std::vector<std::string>{told(program, ini, c.reason)});
        }
        std::filesystem::remove_all(ini);

        // A "-Ini" name that leads nowhere stops every one of them, under the line of its own.
        dir_.write("bin/ini/" + std::string(program.name) + ".ini", "[x]\r\n");
        std::vector<std::string> args = program.args;
        args.push_back("-Ini" + dir_.file("gone.ini"));
        const Shown shown = program.start(*this, args);
        EXPECT_TRUE(shown.stopped) << program.name;
        EXPECT_EQ(shown.texts,
                  std::vector<std::string>{"INI ファイルが不正です\r\n設定ファイル「" +
                                           dir_.file("gone.ini") + "」を読めません。\r\n見つかりません。"})
            << program.name;
    }
}

// A readable ini file is read once in a start, however many of the start's steps read it.
TEST_F(IniErrors, AReadableIniFileIsReadOncePerStart) {
    dir_.mkdir("dl");
    // What each program needs of it to start, and a comment far larger than the rest of a start
    // reads.
    const std::string comment = ";" + std::string(8 << 20, '-') + "\r\n";
    const std::string keys[] = {
        "[Quaymark]\r\nGrp01Title=All\r\nGrp01Command=cmdParam\r\n",
        "[Bellmoor]\r\nDirZip=" + dir_.file("dl") + "\r\n",
        "[Calforge]\r\nImageJpg=" + picture_ + "\r\n",
        "[Vantrope]\r\nsleepMp3=0\r\n",
    };
    const std::vector<Program> all = programs();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Program& program = all[i];
        const std::string ini =
            dir_.write("bin/ini/" + std::string(program.name) + ".ini", comment + keys[i]);
        ASSERT_TRUE(testing::waitUntilSettled(ini));
        const std::uint64_t before = testing::bytesRead();
        const Shown shown = program.start(*this, program.args);
        const std::uint64_t read = testing::bytesRead() - before;
        EXPECT_FALSE(shown.stopped) << program.name;
        EXPECT_EQ(shown.texts, std::vector<std::string>{}) << program.name;
        EXPECT_GE(read, comment.size()) << program.name;
        EXPECT_LT(read, 2 * comment.size()) << program.name;
    }
}

}  // namespace
}  // namespace sorvane
