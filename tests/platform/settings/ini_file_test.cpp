#include "platform/settings/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "tests/support/bytes_read.h"
#include "tests/support/file_clock.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::handOver;
using sorvane::testing::runUnprivileged;
using sorvane::testing::ScopedEnv;

using testing::readFile;
using testing::TempDir;

// The entries of `folder`, but for the fixture's own configuration and cache folders (every save
// takes a lock in the cache folder).
std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        if (name != "config" && name != "cache") names.push_back(name);
    }
    return names;
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class IniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // The per-user copies of this test, and the copies an in-place save keeps, stay inside the
    // temporary folder.
    ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "config"};
    ScopedEnv cache{"XDG_CACHE_HOME", dir.path() + "cache"};
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    dir.write("a.ini", "[A]\r\nk=1\r\nn=abc\r\n");
    const IniFile missing(dir.file("none.ini"));
    EXPECT_EQ(missing.readString("A", "k", "def"), "def");
    EXPECT_EQ(missing.readInteger("A", "k", 5), 5);
    EXPECT_FALSE(missing.sectionExists("A"));

    const IniFile ini(dir.file("a.ini"));
    EXPECT_EQ(ini.readString("B", "k", "def"), "def");
    EXPECT_EQ(ini.readString("A", "x", "def"), "def");
    EXPECT_EQ(ini.readInteger("A", "k", 5), 1);
    EXPECT_EQ(ini.readInteger("A", "n", 5), 5);
    EXPECT_TRUE(ini.readBool("A", "k", false));
    EXPECT_TRUE(ini.readBool("A", "n", true));
    EXPECT_FALSE(ini.readBool("A", "n", false));
    EXPECT_TRUE(ini.valueExists("a", "K"));
    EXPECT_FALSE(ini.valueExists("A", "x"));
    EXPECT_EQ(ini.readSection("A"), (std::vector<std::string>{"k", "n"}));
    EXPECT_EQ(ini.readSectionValues("A"), (std::vector<std::string>{"k=1", "n=abc"}));
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"A"}));

    // A folder where the file should be reads as empty, and cannot be written.
    dir.mkdir("folder.ini");
    IniFile folder(dir.file("folder.ini"));
    EXPECT_EQ(folder.readString("A", "k", "def"), "def");
    EXPECT_THROW(folder.writeString("A", "k", "v"), IoError);
}

TEST_F(IniFileTest, WriteKeepsEveryUntouchedByte) {
    const std::string before = ansi(
        "; 設定ファイル\r\n"
        "[Calmira]\r\n"
        "  formLeft = 10\r\n"
        "Path=C:\\表\\x,y%z%\n"
        "\r\n"
        "; 次\r\n"
        "[Other]\r\n"
        "\tkey\t=\t\"quoted\"\t\r\n"
        "tail=end");
    dir.write("a.ini", before);
    IniFile ini(dir.file("a.ini"));
    ini.writeInteger("calmira", "FormLeft", -3);
    ini.writeString("Other", "added", ansi("値"));
    ini.writeString(ansi("新しい"), ansi("キー"), ansi("ソ\\表"));

    const std::string expected = ansi(
        "; 設定ファイル\r\n"
        "[Calmira]\r\n"
        "  formLeft = -3\r\n"
        "Path=C:\\表\\x,y%z%\n"
        "\r\n"
        "; 次\r\n"
        "[Other]\r\n"
        "\tkey\t=\t\"quoted\"\t\r\n"
        "tail=end\r\n"
        "added=値\r\n"
        "\r\n"
        "[新しい]\r\n"
        "キー=ソ\\表\r\n");
    EXPECT_EQ(readFile(dir.file("a.ini")), expected);
    EXPECT_EQ(ini.readInteger("CALMIRA", "formleft", 0), -3);
    EXPECT_EQ(ini.readString("other", "KEY", ""), "quoted");
    EXPECT_EQ(ini.readString(ansi("新しい"), ansi("キー"), ""), ansi("ソ\\表"));

    ini.deleteKey("Calmira", "formLeft");
    ini.eraseSection("Other");
    EXPECT_EQ(readFile(dir.file("a.ini")), ansi("; 設定ファイル\r\n"
                                                "[Calmira]\r\n"
                                                "Path=C:\\表\\x,y%z%\n"
                                                "\r\n"
                                                "; 次\r\n"
                                                "[新しい]\r\n"
                                                "キー=ソ\\表\r\n"));
}

TEST_F(IniFileTest, CreatesAMissingFileAndKeepsTheModeOfAnExistingOne) {
    IniFile created(dir.file("new.ini"));
    created.deleteKey("A", "k");  // nothing to delete: no file is made
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.ini")));
    created.writeBool("A", "on", true);
    created.writeBool("A", "off", false);
    EXPECT_EQ(readFile(dir.file("new.ini")), "[A]\r\non=1\r\noff=0\r\n");

    dir.write("kept.ini", "[A]\r\nk=1\r\n");
    ::chmod(dir.file("kept.ini").c_str(), 0640);
    IniFile(dir.file("kept.ini")).writeString("A", "k", "2");
    EXPECT_EQ(modeOf(dir.file("kept.ini")), 0640u);
    EXPECT_EQ(readFile(dir.file("kept.ini")), "[A]\r\nk=2\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(folderEntries(dir.path()).size(), 2u);
}

TEST_F(IniFileTest, BareNameResolvesAgainstTheCurrentFolder) {
    std::optional<IniFile> bare;
    {
        const sorvane::testing::ScopedCurrentFolder inWork(dir.mkdir("work"));
        bare.emplace("bare.ini");
    }  // a later change of folder does not move the file
    IniFile& ini = *bare;

    EXPECT_EQ(ini.path(), fromUtf8(dir.path() + "work/bare.ini"));
    ini.writeString("A", "k", "v");
    EXPECT_EQ(readFile(dir.file("work/bare.ini")), "[A]\r\nk=v\r\n");
}

TEST_F(IniFileTest, WritersSharingAFileNeverPutBackAStaleCopy) {
    dir.write("shared.ini", "[Bellmoor]\r\nx=1\r\n");
    IniFile host(dir.file("shared.ini"));
    IniFile other(dir.file("shared.ini"));
    EXPECT_EQ(host.readString("Bellmoor", "x", ""), "1");  // the host has read (and cached) the file

    other.writeString("Bellshift", "y", "2");
    host.writeString("Bellmoor", "z", "4");  // straight after: it must not work from its old copy
    EXPECT_EQ(readFile(dir.file("shared.ini")), "[Bellmoor]\r\nx=1\r\nz=4\r\n\r\n[Bellshift]\r\ny=2\r\n");

    other.writeString("Bellmoor", "x", "3");
    EXPECT_EQ(host.readString("Bellmoor", "x", ""), "3");  // reads see the other writer's change
    EXPECT_EQ(host.readString("Bellshift", "y", ""), "2");
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileWhole) {
    // A file-size limit makes the write of the new content fail part-way, whoever runs the test.
    const std::string before = "[A]\r\nk=1\r\n" + std::string(4000, ';') + "\r\n";
    dir.write("big.ini", before);
    IniFile ini(dir.file("big.ini"), IniFile::Fallback::None);

    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    bool threw = false;
    try {
        ini.writeString("A", "k", "2");
    } catch (const IoError&) {
        threw = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(readFile(dir.file("big.ini")), before);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"big.ini"});
    EXPECT_EQ(ini.readString("A", "k", ""), "1");
}

TEST_F(IniFileTest, AReadOnlyFolderIsWrittenInPlaceAndAReadOnlyFileFallsBackToAPerUserCopy) {
    const std::string before = ansi("[設定]\r\nk=1\r\n; note\r\n");
    const std::string folder = dir.mkdir("program");
    const std::string file = dir.write("program/App.ini", before);
    const std::string locked = dir.write("program/Locked.ini", before);
    const std::string config = dir.mkdir("config");
    handOver(dir.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

    EXPECT_TRUE(runUnprivileged([&] {
        // A file the user may write is saved in place, though no new file may be made beside it.
        IniFile(fromUtf8(file), IniFile::Fallback::None).writeString(ansi("設定"), "k", "2");
        EXPECT_EQ(readFile(file), ansi("[設定]\r\nk=2\r\n; note\r\n"));

        // A file without write permission is not written; without a fallback nothing changes.
        try {
            IniFile(fromUtf8(locked), IniFile::Fallback::None).writeString("A", "k", "2");
            ADD_FAILURE() << "a read-only file was written";
        } catch (const IoError& e) {
            EXPECT_EQ(e.errnoValue(), EACCES);
        }
        EXPECT_EQ(readFile(locked), before);
    }));

    // With it, the write goes to a per-user copy that starts from the file, and every later read
    // and write of the file uses that copy.
    EXPECT_TRUE(runUnprivileged([&] {
        IniFile ini(fromUtf8(locked));
        ini.writeString(ansi("設定"), "k", "2");
        EXPECT_EQ(readFile(locked), before);
        const std::string copy = toUtf8(ini.fallbackPath());
        EXPECT_EQ(copy, config + "sorvane/ini-fallback" + locked);
        EXPECT_EQ(readFile(copy), ansi("[設定]\r\nk=2\r\n; note\r\n"));
        IniFile again(fromUtf8(locked));
        EXPECT_EQ(again.readString(ansi("設定"), "k", ""), "2");
        again.writeString(ansi("設定"), "j", "3");
        EXPECT_EQ(readFile(copy), ansi("[設定]\r\nk=2\r\nj=3\r\n; note\r\n"));
        EXPECT_EQ(ini.readString(ansi("設定"), "j", ""), "3");
    }));
    EXPECT_EQ(readFile(locked), before);
}

TEST_F(IniFileTest, UnreadableFileReadsAsEmptyAndWritesGoToAPerUserCopyToldOnce) {
    const std::string file = dir.write("program/App.ini", "[A]\r\nk=1\r\n");
    dir.mkdir("config");
    handOver(dir.path());
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);  // unreadable, to its owner too

    EXPECT_TRUE(runUnprivileged([&] {
        std::vector<std::string> notices;
        const ScopedNoticeSink sink([&](const std::string& text) { notices.push_back(text); });
        IniFile ini(fromUtf8(file));
        EXPECT_EQ(ini.readString("A", "k", "default"), "default");
        ini.writeString("A", "j", "2");
        ini.writeString("A", "m", "3");
        EXPECT_EQ(readFile(toUtf8(ini.fallbackPath())), "[A]\r\nj=2\r\nm=3\r\n");
        EXPECT_EQ(ini.readString("A", "j", ""), "2");
        EXPECT_EQ(notices, std::vector<std::string>{perUserCopyMessage(fromUtf8(file), ini.fallbackPath())});
    }));
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(readFile(file), "[A]\r\nk=1\r\n");
    const std::string message = perUserCopyMessage("/p/App.ini", "/c/App.ini");
    EXPECT_NE(message.find("/p/App.ini"), std::string::npos);
    EXPECT_NE(message.find("/c/App.ini"), std::string::npos);
}

// What is no ini file reads as an empty one and is named with the reason, without a byte of it
// read where its kind or size rules it out; a write leaves it as it was. Code page 932 text reads.
TEST_F(IniFileTest, WhatIsNoIniFileIsNamedWithTheReasonAndNeverWrittenOver) {
    const std::string folder = dir.mkdir("folder.ini");
    const std::string pipe = dir.file("pipe.ini");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string utf16 =
        dir.write("utf16.ini", std::string("\xFF\xFE[\0A\0]\0\r\0\n\0k\0=\0\x31\0", 18));
    const std::string huge = dir.write("huge.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(::truncate(huge.c_str(), 1 << 30), 0);  // sparse: 1 GB that takes no room
    const std::string over = dir.write("over.ini", "[A]\r\nk=1\r\n");
    ASSERT_EQ(::truncate(over.c_str(), kMaxIniBytes + 1), 0);
    const struct {
        std::string path;
        const char* reason;
        bool regular;
    } cases[] = {
        {dir.file("none.ini"), "見つかりません。", false},
        {folder, "ファイルではなくフォルダです。", false},
        {pipe, "この種類の項目は扱えません（パイプや装置など）。", false},
        {utf16, "テキストファイルではありません（NUL 文字を含みます）。", true},
        {huge, "ファイルが大きすぎます（1073741824 バイト、上限 67108864 バイト）。", true},
        {over, "ファイルが大きすぎます（67108865 バイト、上限 67108864 バイト）。", true},
    };
    // The first bytes of a file (these files are too large to read whole here).
    const auto head = [](const std::string& path) {
        std::string bytes(64, '\0');
        std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string before = c.regular ? head(c.path) : std::string();
        const std::uint64_t readBefore = testing::bytesRead();
        IniFile ini(fromUtf8(c.path), IniFile::Fallback::None);
        EXPECT_EQ(ini.readString("A", "k", "default"), "default");
        const std::optional<IoError> failure = ini.readFailure();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(toUtf8(failure->message()), "設定ファイル「" + c.path + "」を読めません。\r\n" + c.reason);
        if (c.path != utf16) {
            EXPECT_LT(testing::bytesRead() - readBefore, 4096u);  // not read: its kind or size rules it out
        }
        if (c.path == dir.file("none.ini")) continue;  // a write may make that one
        EXPECT_THROW(ini.writeString("A", "k", "2"), IoError);
        if (c.regular) {
            EXPECT_EQ(head(c.path), before);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(std::filesystem::file_size(huge), 1u << 30);

    // Code page 932, with and without a UTF-8 byte-order mark, and bytes of no character.
    dir.write("cp932.ini", "\xEF\xBB\xBF" + ansi("[設定]\r\nk=表示\r\n") + "raw=\x81\xFF\x80\r\n");
    const IniFile text(fromUtf8(dir.file("cp932.ini")));
    EXPECT_FALSE(text.readFailure().has_value());
    EXPECT_EQ(text.readString(ansi("設定"), "k", ""), ansi("表示"));
    EXPECT_EQ(text.readString(ansi("設定"), "raw", ""), "\x81\xFF\x80");
}

// An unchanged file is read once, however many objects read it; one changed in the tick in which
// it was read keeps no read that could stand for it, so a change that keeps its size and time
// stamp is still seen.
TEST_F(IniFileTest, AnUnchangedFileIsReadOnceAndAChangeInTheSameTickIsSeen) {
    const std::string padding(8 << 20, ';');
    const std::string path = dir.write("big.ini", "[A]\r\n" + padding + "\r\nk=1\r\n");
    ASSERT_TRUE(testing::waitUntilSettled(path));
    const std::uint64_t before = testing::bytesRead();
    for (int i = 0; i < 3; ++i) {
        const IniFile ini(fromUtf8(path));
        EXPECT_EQ(ini.readString("A", "k", ""), "1");
        EXPECT_EQ(ini.readInteger("A", "k", 0), 1);
    }
    const std::uint64_t read = testing::bytesRead() - before;
    EXPECT_GE(read, padding.size());
    EXPECT_LT(read, 2 * padding.size());

    // Written in place with the same size, again and again, each time right after a read: most of
    // these writes come in the tick of the read before, which left the file's time stamps as they
    // were (the clock that stamps files moves by ticks).
    const std::string small = dir.write("small.ini", "[A]\r\nk=0\r\n");
    const IniFile ini(fromUtf8(small));
    for (char digit = '0'; digit <= '9'; ++digit) {
        {
            std::fstream file(small, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(7);
            file.put(digit);
        }
        EXPECT_EQ(ini.readString("A", "k", ""), std::string(1, digit));
        EXPECT_EQ(IniFile(fromUtf8(small)).readString("A", "k", ""), std::string(1, digit));
    }
}

}  // namespace
}  // namespace sorvane::platform
