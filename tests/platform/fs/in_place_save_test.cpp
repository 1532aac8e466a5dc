// Saves of files the user may write where no new file may take their name: a folder the user may
// not write, a sticky shared folder and another user's file. The file is written in place with a
// copy of its old and new content kept in the user's cache folder meanwhile; a failed write puts
// the old bytes back, and the next start of a window program puts back what a crash cut short,
// and only that.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/program.h"
#include "platform/fs/write_faults.h"
#include "tests/support/error_text.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::handOver;
using sorvane::testing::messageOf;
using sorvane::testing::readFile;
using sorvane::testing::runningAsRoot;
using sorvane::testing::runUnprivileged;

// A folder of the test with the user's cache folder in it, given to the user the bodies run as.
class InPlaceSave : public ::testing::Test {
protected:
    InPlaceSave() {
        dir_.mkdir("cache");
        dir_.mkdir("shared");
    }

    // The copies in the cache folder (they are removed once a save is done).
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.file("cache/sorvane-saves"), ec))
            names.push_back(entry.path().filename().string());
        return names;
    }

    ino_t inode(const std::string& path) const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    sorvane::testing::TempDir dir_;
    sorvane::testing::ScopedEnv cache_{"XDG_CACHE_HOME", dir_.file("cache").c_str()};
};

TEST_F(InPlaceSave, AWritableFileInAFolderTheUserMayNotWriteIsSaved) {
    const std::string path = dir_.write("shared/memo.zust", "old text\r\n");
    ::chmod(path.c_str(), 0666);
    handOver(dir_.path());
    ::chmod(dir_.file("shared").c_str(), 0555);
    const ino_t before = inode(path);
    EXPECT_TRUE(runUnprivileged([&] {
        ASSERT_NE(::access(dir_.file("shared").c_str(), W_OK), 0) << "the folder must refuse new files";
        replaceFileAtomically(fromUtf8(path), "new and longer text\r\n");
        EXPECT_EQ(readFile(path), "new and longer text\r\n");
        replaceFileAtomically(fromUtf8(path), "short\r\n");
        EXPECT_EQ(readFile(path), "short\r\n");
        EXPECT_TRUE(copies().empty());
    }));
    EXPECT_EQ(inode(path), before);  // the same file: its links, owner and mode stay
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    ::chmod(dir_.file("shared").c_str(), 0755);
}

TEST_F(InPlaceSave, AnotherUsersFileInAStickyFolderIsSaved) {
    const std::string sticky = dir_.file("shared");
    const std::string path = dir_.write("shared/theirs.txt", "theirs\r\n");
    ::chmod(path.c_str(), 0666);
    if (runningAsRoot()) {
        // The folder and the file stay root's; the body runs as another user.
        handOver(dir_.file("cache"));
        ASSERT_EQ(::chown(dir_.path().c_str(), sorvane::testing::kUnprivilegedId,
                          sorvane::testing::kUnprivilegedId),
                  0);
        ::chmod(sticky.c_str(), 01777);
        EXPECT_TRUE(runUnprivileged([&] {
            // What every save did before: a new file renamed over theirs is refused.
            const std::string mine = dir_.write("shared/mine.txt", "x");
            EXPECT_NE(::rename(mine.c_str(), path.c_str()), 0);
            EXPECT_EQ(errno, EPERM);
            replaceFileAtomically(fromUtf8(path), "saved by another user\r\n");
            EXPECT_EQ(readFile(path), "saved by another user\r\n");
            EXPECT_TRUE(copies().empty());
        }));
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
    } else {
        // An ordinary user cannot make a file of another user. The sticky rule is asked of the
        // folder's own metadata with the file taken as another's, and the in-place save that the
        // rule leads to runs on the same folder.
        std::cout << "[ NOTE     ] as an ordinary user the other user's file is stood in for\n";
        ::chmod(sticky.c_str(), 01777);
        struct stat folder {};
        struct stat file {};
        ASSERT_EQ(::stat(sticky.c_str(), &folder), 0);
        ASSERT_EQ(::stat(path.c_str(), &file), 0);
        EXPECT_FALSE(fsdetail::renameRefused(folder, file, 0));  // our own file: renamed as ever
        file.st_uid = ::geteuid() + 1;
        folder.st_uid = ::geteuid() + 1;
        EXPECT_TRUE(fsdetail::renameRefused(folder, file, 0));
        fsdetail::saveInPlace(path, fromUtf8(path), "saved in place\r\n");
        EXPECT_EQ(readFile(path), "saved in place\r\n");
        EXPECT_TRUE(copies().empty());
    }
}

TEST_F(InPlaceSave, AFullDiskMidWritePutsTheOldBytesBackAndTellsIt) {
    const std::string old(3000, 'o');
    const std::string path = dir_.write("shared/doc.zust", old);
    ::chmod(path.c_str(), 0666);
    handOver(dir_.path());
    ::chmod(dir_.file("shared").c_str(), 0555);
    EXPECT_TRUE(runUnprivileged([&] {
        const struct {
            WriteFault fault;
            std::string reason;
        } cases[] = {
            // The copy (a header, the 3000 old and the 20000 new bytes) is made; the file's new
            // room runs out.
            {{30000, ENOSPC, 512}, ansi("ディスクの空き領域が不足しています。")},
            {{30000, EFBIG}, ansi("ファイルが大きすぎます。")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fault.bytesBeforeError);
            std::string message;
            {
                const ScopedWriteFault fault(c.fault);
                message = messageOf<IoError>(
                    [&] { replaceFileAtomically(fromUtf8(path), std::string(20000, 'n')); });
            }
            EXPECT_EQ(message,
                      ansi("ファイル「") + fromUtf8(path) + ansi("」を保存できません。") + "\r\n" + c.reason);
            EXPECT_EQ(readFile(path), old);
            EXPECT_TRUE(copies().empty());
        }
    }));
    ::chmod(dir_.file("shared").c_str(), 0755);
}

TEST_F(InPlaceSave, WithoutACopyThereIsNoSave) {
    const std::string path = dir_.write("shared/doc.zust", "old\r\n");
    ::chmod(path.c_str(), 0666);
    dir_.write("not-a-folder", "");
    handOver(dir_.path());
    ::chmod(dir_.file("shared").c_str(), 0555);
    EXPECT_TRUE(runUnprivileged([&] {
        const std::string refused = ansi("ファイル「") + fromUtf8(path) + ansi("」を保存できません。") +
                                    "\r\n" + ansi("保存前の内容の写しを作れないため、保存しませんでした。") +
                                    "\r\n";
        // "" when it saved, without a copy of the old content.
        const auto save = [&] {
            return messageOf<IoError>([&] { replaceFileAtomically(fromUtf8(path), "new\r\n"); });
        };
        {
            // No cache folder can be made.
            const sorvane::testing::ScopedEnv cache("XDG_CACHE_HOME", dir_.file("not-a-folder").c_str());
            const std::string message = save();
            EXPECT_EQ(message.find(refused + ansi("フォルダ「") + fromUtf8(dir_.file("not-a-folder/"))), 0u)
                << toUtf8(message);
        }
        {
            // The copy cannot be flushed to the disk.
            const ScopedWriteFault fault({WriteFault{}.bytesBeforeError, ENOSPC, 4096, EIO});
            const std::string message = save();
            EXPECT_EQ(
                message.find(refused + ansi("ファイル「") + fromUtf8(dir_.file("cache/sorvane-saves/"))), 0u)
                << toUtf8(message);
            EXPECT_NE(message.find(ansi("読み書きに失敗しました")), std::string::npos) << toUtf8(message);
        }
        EXPECT_EQ(readFile(path), "old\r\n");
        EXPECT_TRUE(copies().empty());
    }));
    ::chmod(dir_.file("shared").c_str(), 0755);
}

// A save ended by a signal at a chosen point of its write, as a crash or a kill ends it. The
// next start of a window program settles the copy it left.
class CutShortSave : public InPlaceSave {
protected:
    const std::string old_ = "the old text\r\n" + std::string(2000, 'o');
    const std::string longer_ = std::string(9000, 'n');

    static CrashPoint atByte(std::uint64_t k) {
        CrashPoint point;
        point.atByte = k;
        return point;
    }
    static CrashPoint atCut() {
        CrashPoint point;
        point.atCut = true;
        return point;
    }

    // `name` in the shared folder with `bytes`: a file the user the bodies run as may write, in a
    // folder that user may not write.
    std::string sharedFile(const std::string& name, const std::string& bytes) {
        ::chmod(dir_.file("shared").c_str(), 0755);
        const std::string path = dir_.write("shared/" + name, bytes);
        ::chmod(path.c_str(), 0666);
        handOver(dir_.path());
        ::chmod(dir_.file("shared").c_str(), 0555);
        return path;
    }

    // Saves `bytes` to `path` in a child that a kill ends at `point` of the file's write.
    ::testing::AssertionResult saveCutShort(const std::string& path, const std::string& bytes,
                                            CrashPoint point) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return ::testing::AssertionFailure() << "no " << path;
        point.device = st.st_dev;
        point.inode = st.st_ino;
        const ::testing::AssertionResult ended = runUnprivileged([&] {
            const ScopedCrashPoint crash(point);
            replaceFileAtomically(fromUtf8(path), bytes);
        });
        if (ended) return ::testing::AssertionFailure() << "the save ran to its end";
        if (std::string(ended.message()).find("signal 9") == std::string::npos)
            return ::testing::AssertionFailure() << ended.message();
        return ::testing::AssertionSuccess();
    }

    static std::string headline(const std::string& path) {
        return ansi("前回、ファイル「") + fromUtf8(path) + ansi("」の保存が途中で終わりました。");
    }
    std::string keptMessage(const std::string& path, const std::string& reason,
                            const std::string& kept) const {
        return headline(path) + "\r\n" + reason + "\r\n" + ansi("保存前の内容は「") + fromUtf8(kept) +
               ansi("」に残してあります。不要なら削除してかまいません。");
    }
    std::string saves(const std::string& name) const { return dir_.file("cache/sorvane-saves/" + name); }
};

TEST_F(CutShortSave, WhatTheCutWriteLeftGetsTheOldContentBack) {
    const std::string shorter(500, 'n');
    const struct {
        const char* what;
        std::string bytes;
        CrashPoint point;
        std::string left;  // the file after the kill
        bool putBack;      // false: the save was done, the copy only goes
    } cases[] = {
        {"before the first byte", longer_, atByte(0), old_, true},
        {"inside the old length", longer_, atByte(1000), std::string(1000, 'n') + old_.substr(1000), true},
        {"past the old end", longer_, atByte(5000), std::string(5000, 'n'), true},
        {"written, before the cut to size", shorter, atCut(), shorter + old_.substr(500), true},
        {"a longer content written whole", longer_, atCut(), longer_, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sharedFile("doc.zust", old_);
        ASSERT_TRUE(saveCutShort(path, c.bytes, c.point));
        ASSERT_EQ(readFile(path), c.left);
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_TRUE(runUnprivileged([&] {
            const std::vector<std::string> told = restoreInterruptedSaves();
            if (c.putBack) {
                EXPECT_EQ(told, std::vector<std::string>{headline(path) + "\r\n" +
                                                         ansi("保存前の内容に戻しました。")});
                EXPECT_EQ(readFile(path), old_);
            } else {
                EXPECT_TRUE(told.empty());
                EXPECT_EQ(readFile(path), c.bytes);
            }
            EXPECT_TRUE(copies().empty());
            EXPECT_TRUE(restoreInterruptedSaves().empty());
        }));
    }
}

TEST_F(CutShortSave, AFileWrittenOrRemovedSinceStaysAndItsOldContentIsToldOfOnce) {
    const struct {
        const char* what;
        bool remove;  // else written by hand
        std::string reason;
    } cases[] = {
        {"mended by hand", false, ansi("ファイルはその後書き換えられているため、そのままにしました。")},
        {"removed", true, ansi("ファイルが見つからないため、作り直していません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sharedFile("doc.zust", old_);
        ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
        ::chmod(dir_.file("shared").c_str(), 0755);
        if (c.remove) {
            ASSERT_EQ(::unlink(path.c_str()), 0);
        } else {
            dir_.write("shared/doc.zust", "fixed by hand");
        }
        ::chmod(dir_.file("shared").c_str(), 0555);
        ASSERT_EQ(copies().size(), 1u);
        const std::string copy = saves(copies()[0]);

        EXPECT_TRUE(runUnprivileged([&] {
            // A save still running holds its copy: a start leaves it alone.
            const int held = ::open(copy.c_str(), O_RDONLY);
            ASSERT_EQ(::flock(held, LOCK_EX), 0);
            EXPECT_TRUE(restoreInterruptedSaves().empty());
            EXPECT_EQ(copies().size(), 1u);
            ::close(held);

            const std::vector<std::string> told = restoreInterruptedSaves();
            const std::vector<std::string> left = copies();
            ASSERT_EQ(left.size(), 1u);
            ASSERT_TRUE(left[0].ends_with(".kept")) << left[0];
            EXPECT_EQ(told, std::vector<std::string>{keptMessage(path, c.reason, saves(left[0]))});
            EXPECT_EQ(readFile(saves(left[0])), old_);
            // Told once: the kept content is never looked at again.
            EXPECT_TRUE(restoreInterruptedSaves().empty());
            EXPECT_EQ(copies(), left);
            ASSERT_EQ(::unlink(saves(left[0]).c_str()), 0);
        }));
        if (c.remove) {
            EXPECT_NE(::access(path.c_str(), F_OK), 0) << "a removed file is not made again";
        } else {
            EXPECT_EQ(readFile(path), "fixed by hand");
        }
    }
}

TEST_F(CutShortSave, ACopyThatCannotBeCheckedPutsNothingBack) {
    const std::string folder = toUtf8(userCacheFolder("sorvane-saves"));
    const auto plant = [&](const std::string& name, const char* version, const std::string& target,
                           const std::string& sizes, const std::string& oldBytes) {
        const std::string header = std::string("SORVANE-SAVE ") + version + "\n" +
                                   std::to_string(target.size()) + ":" + target + "\n" + sizes + "\n";
        dir_.write("cache/sorvane-saves/" + name, header + oldBytes);
        return header.size() + oldBytes.size();
    };
    const std::string edited = dir_.write("shared/edited.txt", "edited");
    const std::string asBefore = dir_.write("shared/as-before.txt", "old text");
    const std::string large = dir_.write("shared/large.txt", "old text");
    // Copies of the first version: the old bytes after the size and the hash of the new content.
    plant("save-aaaaaaaaaaaa.copy", "1", edited, "9 0123456789abcdef", "old text");
    plant("save-bbbbbbbbbbbb.copy", "1", asBefore, "9 0123456789abcdef", "old text");
    // A copy too large to be read and checked (sparse): its file holds the old content, which a
    // check would take for a save cut short before its first byte.
    const std::uint64_t newSize = 1ull << 30;
    const std::size_t oldEnd =
        plant("save-cccccccccccc.copy", "2", large, "8 " + std::to_string(newSize), "old text");
    ASSERT_EQ(::truncate(saves("save-cccccccccccc.copy").c_str(), static_cast<off_t>(oldEnd + newSize)), 0);
    // A damaged one: none of ours to judge.
    dir_.write("cache/sorvane-saves/save-dddddddddddd.copy", "SORVANE-SAVE 2\n9:/nowhere\n");

    std::vector<std::string> told = restoreInterruptedSaves();
    std::sort(told.begin(), told.end());
    std::vector<std::string> expected{
        keptMessage(edited,
                    ansi("以前の形式の写しでは書きかけかどうかを確かめられないため、そのままにしました。"),
                    folder + "save-aaaaaaaaaaaa.kept"),
        keptMessage(
            large,
            ansi("保存前の写しが大きすぎて、書きかけかどうかを確かめられないため、そのままにしました。"),
            folder + "save-cccccccccccc.kept"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(told, expected);
    EXPECT_EQ(readFile(edited), "edited");
    EXPECT_EQ(readFile(asBefore), "old text");
    EXPECT_EQ(readFile(large), "old text");
    std::vector<std::string> left = copies();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"save-aaaaaaaaaaaa.kept", "save-cccccccccccc.kept",
                                              "save-dddddddddddd.copy"}));
    EXPECT_EQ(readFile(saves("save-aaaaaaaaaaaa.kept")), "old text");
    EXPECT_EQ(readFile(saves("save-cccccccccccc.kept")), "old text");
}

// Console tools start through startProgram alone: the copies wait for a window program, which
// can tell the user.
TEST_F(CutShortSave, AConsoleToolLeavesTheCopiesAlone) {
    const std::string path = sharedFile("doc.zust", old_);
    ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
    const std::string left = readFile(path);
    const std::vector<std::string> copiesBefore = copies();
    EXPECT_TRUE(runUnprivileged([&] {
        const sorvane::testing::ScopedEnv tmp("TMPDIR", dir_.file("cache").c_str());
        std::string words[] = {"Cindor", "zzz", "."};
        char* argv[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
        startProgram(3, argv);
        EXPECT_TRUE(takeHeldNotices().empty());
    }));
    EXPECT_EQ(readFile(path), left);
    EXPECT_EQ(copies(), copiesBefore);
}
}  // namespace
}  // namespace sorvane::platform
