// What the programs tell when a file they were given or find at their start cannot serve: each
// started from a program folder in a temporary folder, the message boxes read as shown (decoded).
// Every text names the object (the file, folder or list, by its path) and gives the true reason in
// Japanese, under the program's own first line where it has one; the program then stops or goes
// on as it did before it said so.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "editor/ed09_main.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "programs/bellmoor/shift_form.h"
#include "programs/calforge/ap03_main.h"
#include "programs/calmira/ap_main.h"
#include "programs/launcher-parts/linkwell/lw_main.h"
#include "programs/quaymark/ap_start.h"
#include "tests/programs/started_program.h"
#include "tests/support/scoped_env.h"
#include "tests/support/unprivileged.h"

namespace sorvane {
namespace {

using testing::Shown;

class FailuresTold : public testing::StartedProgram {
protected:
    FailuresTold() : cache_("XDG_CACHE_HOME", dir_.file("cache")), data_("XDG_DATA_HOME", dir_.file("data")) {
        dir_.mkdir("bin/param");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        picture.save(QString::fromStdString(dir_.file("bin/param/day.png")), "PNG");
        platform::setCurrentFolder(dir_.path());
    }

    // Removes what stands at `relative` (below the test's folder), whatever it is, and answers
    // its path.
    std::string clear(const std::string& relative) const {
        const std::string path = dir_.file(relative);
        std::filesystem::remove_all(path);
        return path;
    }

    // Bellshift's default folders, inside the test's folder.
    testing::ScopedEnv cache_;
    testing::ScopedEnv data_;
};

std::string cannotRead(const std::string& path, const std::string& reason) {
    return "設定ファイル「" + path + "」を読めません。\r\n" + reason;
}

const std::string kPipeReason = "この種類の項目は扱えません（パイプや装置など）。";
const std::string kNotTextReason = "テキストファイルではありません（NUL 文字を含みます）。";
const std::string kFolderReason = "ファイルではなくフォルダです。";
const std::string kDanglingReason = "リンク先が見つかりません。";
const std::string kMissingReason = "見つかりません。";
const std::string kDeniedReason = "アクセスが拒否されました。";

void makePipe(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}
void makeFolder(const std::string& path) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
}
void makeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
}
void makeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The user may not read it: each body runs as the unprivileged user, in a child, before this
// process has made a window of its own.
TEST_F(FailuresTold, AFileTheUserMayNotReadIsNamedWithTheReason) {
    const std::string bellmoorIni = bin_ + "ini/Bellmoor.ini";
    dir_.write("bin/ini/Bellmoor.ini", "[Bellmoor]\r\n");
    const std::string orrindelIni = dir_.write("work/own.ini", "[Orrindel]\r\n");
    testing::handOver(dir_.path());
    ASSERT_EQ(::chmod(bellmoorIni.c_str(), 0), 0);
    ASSERT_EQ(::chmod(orrindelIni.c_str(), 0), 0);
    EXPECT_TRUE(testing::runUnprivileged([&] {
        // Bellshift goes on with its default folders, as it did, once it has said why.
        const Shown shift = start<bellshift::TApForm1>("Bellshift");
        EXPECT_FALSE(shift.stopped);
        EXPECT_EQ(shift.texts, std::vector<std::string>{cannotRead(bellmoorIni, kDeniedReason)});
        // Orrindel takes the first argument as its document, whatever it is: both are told.
        const Shown orrindel = start<editor::TEd09Form1>("Orrindel", {"-Ini" + orrindelIni});
        EXPECT_FALSE(orrindel.stopped);
        EXPECT_EQ(orrindel.texts,
                  (std::vector<std::string>{cannotRead(orrindelIni, kDeniedReason),
                                            "Orrindel.exe 正しいファイルを指定してください\r\nファイル「" +
                                                platform::currentFolder() + "/-Ini" + orrindelIni +
                                                "」を開けません。\r\n" + kMissingReason}));
    }));
}

TEST_F(FailuresTold, EveryFailureNamesItsObjectAndTheTrueReason) {
    std::vector<char> noise(64 * 1024);
    std::mt19937 random(20260412);
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const std::string bellmoorIni = bin_ + "ini/Bellmoor.ini";
    const std::string zuProgram = bin_ + "ini/zuProgram.ini";
    dir_.write("bin/ini/Calforge.ini", "[Calforge]\r\nImageJpg=" + bin_ + "param/day.png\r\n");
    dir_.write("bin/ini/Quaymark.ini", "[Quaymark]\r\nGrp01Title=All\r\nGrp01Command=cmdParam\r\n");
    dir_.mkdir("pictures");
    const std::string notes = dir_.write("notes.txt", "text");
    // Nothing a line of it names can be shown: comments, a command, a missing page, a text file.
    const std::string list = dir_.write("nothing.lurl", "# pages\r\n\r\n.hidden\r\n[CMD] tool\r\n" +
                                                            dir_.file("gone.html") + "\r\n" + notes + "\r\n");

    const auto bellshift = [this] { return start<bellshift::TApForm1>("Bellshift"); };
    const auto calforge = [this](const std::string& picture) {
        return [this, picture] { return start<calforge::TAp03Form1>("Calforge", {"-Jpg" + picture}); };
    };
    const auto calmira = [this] { return start<calmira::TApForm1>("Calmira"); };
    const auto calmiraPicture = [this](const std::string& picture) {
        dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=" + picture + "\r\n");
    };
    const auto orrindel = [this] { return start<editor::TEd09Form1>("Orrindel"); };
    const auto quaymark = [this] { return start<quaymark::TApStartForm1>("Quaymark"); };
    const std::string pictureHead = "画像 ファイルが不正です\r\n画像ファイル「";
    const std::string pictureTail = "」を読み込めません。\r\n";

    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<Shown()> start;
        bool stops;
        std::vector<std::string> texts;
    } cases[] = {
        // Bellmoor's ini file, which Bellshift shares: told, then the job on the default folders.
        {"Bellshift, its ini a pipe",
         [&] { makePipe(clear("bin/ini/Bellmoor.ini")); },
         bellshift,
         false,
         {cannotRead(bellmoorIni, kPipeReason)}},
        {"Bellshift, its ini a link to the zero device",
         [&] { makeLink("/dev/zero", clear("bin/ini/Bellmoor.ini")); },
         bellshift,
         false,
         {cannotRead(bellmoorIni, kPipeReason)}},
        {"Bellshift, its ini UTF-16",
         [&] { makeFile(clear("bin/ini/Bellmoor.ini"), std::string("\xFF\xFE[\0B\0]\0", 8)); },
         bellshift,
         false,
         {cannotRead(bellmoorIni, kNotTextReason)}},
        {"Bellshift, its ini 1 GB (sparse)",
         [&] {
             makeFile(clear("bin/ini/Bellmoor.ini"), "");
             ASSERT_EQ(::truncate(bellmoorIni.c_str(), 1 << 30), 0);
         },
         bellshift,
         false,
         {cannotRead(bellmoorIni, "ファイルが大きすぎます（1073741824 バイト、上限 67108864 バイト）。")}},
        {"Bellshift, its ini random bytes",
         [&] { makeFile(clear("bin/ini/Bellmoor.ini"), std::string(noise.begin(), noise.end())); },
         bellshift,
         false,
         {cannotRead(bellmoorIni, kNotTextReason)}},
        {"Bellshift, its ini NUL bytes",
         [&] { makeFile(clear("bin/ini/Bellmoor.ini"), std::string(4096, '\0')); },
         bellshift,
         false,
         {cannotRead(bellmoorIni, kNotTextReason)}},
        // A default folder that is there but open to others: not "not there".
        {"Bellshift, its download folder open to others",
         [&] {
             clear("bin/ini/Bellmoor.ini");
             dir_.mkdir("cache/aozora");
             ASSERT_EQ(::chmod(dir_.file("cache/aozora").c_str(), 0755), 0);
         },
         bellshift,
         true,
         {"フォルダ「" + dir_.file("cache/aozora/") +
          "」を使えません。\r\n本人だけが使えるフォルダではありません。"}},

        // A picture named that is no file: the folder, the link, the root told as what they are.
        {"Calforge, -Jpg a folder",
         [] {},
         calforge(dir_.file("pictures")),
         true,
         {pictureHead + dir_.file("pictures") + pictureTail + kFolderReason}},
        {"Calforge, -Jpg a dangling link",
         [&] { makeLink(dir_.file("gone.jpg"), clear("link.jpg")); },
         calforge(dir_.file("link.jpg")),
         true,
         {pictureHead + dir_.file("link.jpg") + pictureTail + kDanglingReason}},
        {"Calforge, -Jpg/", [] {}, calforge("/"), true, {pictureHead + "/" + pictureTail + kFolderReason}},
        {"Calmira, ImageJpg a folder",
         [&] { calmiraPicture("param"); },
         calmira,
         true,
         {"画像ファイル[" + bin_ + "param]が不正です\r\n" + kFolderReason}},
        {"Calmira, ImageJpg no picture",
         [&] {
             dir_.write("bin/param/text.png", "no picture");
             calmiraPicture("param/text.png");
         },
         calmira,
         false,
         {"画像ファイル「" + bin_ + "param/text.png" + pictureTail +
          "画像のデータが壊れているか、拡張子の形式の画像ではありません。"}},

        // A document named that is not there.
        {"Quirel, a missing document",
         [] {},
         [&] { return start<editor::TEd09Form1>("Quirel", {dir_.file("gone.zurm")}); },
         false,
         {"Quirel.exe 正しいファイルを指定してください\r\nファイル「" + dir_.file("gone.zurm") +
          "」を開けません。\r\n" + kMissingReason}},

        // A list with nothing to show ends the program, no longer without a word.
        {"Linkwell, a list of nothing to show",
         [] {},
         [&] { return start<linkwell::TApForm1>("Linkwell", {"-LUrl" + list}); },
         true,
         {"リスト「" + list + "」を表示できません。\r\n表示できるページがありません。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        const Shown shown = c.start();
        EXPECT_EQ(shown.stopped, c.stops);
        EXPECT_EQ(shown.texts, c.texts);
    }

    // The program table that cannot be read: told, and the program goes on with an empty table.
    dir_.write("bin/ini/Calmira.ini", "[Calmira]\r\nImageJpg=param/day.png\r\n");
    const struct {
        const char* what;
        std::function<void()> make;
        std::string reason;
    } tables[] = {
        {"a folder", [&] { makeFolder(clear("bin/ini/zuProgram.ini")); }, kFolderReason},
        {"a pipe", [&] { makePipe(clear("bin/ini/zuProgram.ini")); }, kPipeReason},
        {"random bytes",
         [&] { makeFile(clear("bin/ini/zuProgram.ini"), std::string(noise.begin(), noise.end())); },
         kNotTextReason},
        {"a dangling link", [&] { makeLink(bin_ + "ini/gone.ini", clear("bin/ini/zuProgram.ini")); },
         kDanglingReason},
    };
    const struct {
        const char* name;
        std::function<Shown()> start;
    } programs[] = {{"Orrindel", orrindel}, {"Quaymark", quaymark}, {"Calmira", calmira}};
    for (const auto& table : tables) {
        for (const auto& program : programs) {
            SCOPED_TRACE(std::string(program.name) + ", zuProgram.ini " + table.what);
            table.make();
            const Shown shown = program.start();
            EXPECT_FALSE(shown.stopped);
            EXPECT_EQ(shown.texts, std::vector<std::string>{cannotRead(zuProgram, table.reason)});
        }
    }
}

}  // namespace
}  // namespace sorvane
