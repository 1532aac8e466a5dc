// Saves of files the user may write where no new file may take their name: a folder the user may
// not write, a sticky shared folder and another user's file. The file is written in place with a
// copy of its old and new content kept in the user's cache folder meanwhile; a failed write puts
// the old bytes back, and the next start of a window program puts back what a crash cut short,
// and only that.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/program.h"
#include "platform/fs/save_copy.h"
#include "platform/fs/write_faults.h"
#include "tests/support/error_text.h"
#include "tests/support/scoped_current_folder.h"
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

    // The copies in the cache folder (they are removed once a save is done), sorted; not the
    // lock files of the targets, which a killed save leaves behind.
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.file("cache/sorvane-saves"), ec)) {
            std::string name = entry.path().filename().string();
            if (!name.starts_with("target-")) names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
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

    // Saves `bytes` to `path` in a child that a kill ends at `point` of the file's write. The
    // save names the file `savedAs` in the folder `current` where they are given.
    ::testing::AssertionResult saveCutShort(const std::string& path, const std::string& bytes,
                                            CrashPoint point, const std::string& savedAs = {},
                                            const std::string& current = {}) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return ::testing::AssertionFailure() << "no " << path;
        point.device = st.st_dev;
        point.inode = st.st_ino;
        const ::testing::AssertionResult ended = runUnprivileged([&] {
            if (!current.empty()) {
                ASSERT_EQ(::chdir(current.c_str()), 0);
            }
            const ScopedCrashPoint crash(point);
            replaceFileAtomically(fromUtf8(savedAs.empty() ? path : savedAs), bytes);
        });
        if (ended) return ::testing::AssertionFailure() << "the save ran to its end";
        if (std::string(ended.message()).find("signal 9") == std::string::npos)
            return ::testing::AssertionFailure() << ended.message();
        return ::testing::AssertionSuccess();
    }

    // Writes `bytes` over the file by hand, as the user or another program would.
    void writeByHand(const std::string& path, const std::string& bytes) {
        ::chmod(dir_.file("shared").c_str(), 0755);
        dir_.write("shared/" + std::filesystem::path(path).filename().string(), bytes);
        ::chmod(dir_.file("shared").c_str(), 0555);
    }

    // Runs a start as the user the bodies run as, under `fault`, and expects a kill to end it.
    ::testing::AssertionResult startKilled(const WriteFault& fault) {
        const ::testing::AssertionResult ended = runUnprivileged([&] {
            const ScopedWriteFault killed(fault);
            restoreInterruptedSaves();
        });
        if (ended) return ::testing::AssertionFailure() << "the start ran to its end";
        if (std::string(ended.message()).find("signal 9") == std::string::npos)
            return ::testing::AssertionFailure() << ended.message();
        return ::testing::AssertionSuccess();
    }

    static std::string putBack(const std::string& path) {
        return headline(path) + "\r\n" + ansi("保存前の内容に戻しました。");
    }
    static std::string changedSince() {
        return ansi("ファイルはその後書き換えられているため、そのままにしました。");
    }
    static std::string stem(const std::string& name) { return name.substr(0, name.rfind('.')); }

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
    // An old content of 3 GiB, sparse: written out as sparse (not 3 GiB of zeros on the disk).
    const std::string huge = dir_.write("shared/huge.txt", "edited");
    const std::uint64_t hugeSize = 3ull << 30;
    const std::size_t hugeStart =
        plant("save-eeeeeeeeeeee.copy", "2", huge, std::to_string(hugeSize) + " 0", "old text");
    ASSERT_EQ(
        ::truncate(saves("save-eeeeeeeeeeee.copy").c_str(), static_cast<off_t>(hugeStart - 8 + hugeSize)), 0);
    // A damaged one: nothing to judge by; it is set aside.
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
        keptMessage(
            huge,
            ansi("保存前の写しが大きすぎて、書きかけかどうかを確かめられないため、そのままにしました。"),
            folder + "save-eeeeeeeeeeee.kept"),
        ansi("保存前の写しが壊れていて読めないため、「") + folder + "save-dddddddddddd.damaged" +
            ansi("」と名前を変えて残しました。不要なら削除してかまいません。"),
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(restoreInterruptedSaves().empty()) << "each is told of once";
    EXPECT_EQ(readFile(edited), "edited");
    EXPECT_EQ(readFile(asBefore), "old text");
    EXPECT_EQ(readFile(large), "old text");
    EXPECT_EQ(copies(), (std::vector<std::string>{"save-aaaaaaaaaaaa.kept", "save-cccccccccccc.kept",
                                                  "save-dddddddddddd.damaged", "save-eeeeeeeeeeee.kept"}));
    EXPECT_EQ(readFile(saves("save-aaaaaaaaaaaa.kept")), "old text");
    EXPECT_EQ(readFile(saves("save-cccccccccccc.kept")), "old text");
    struct stat kept {};
    ASSERT_EQ(::stat(saves("save-eeeeeeeeeeee.kept").c_str(), &kept), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(kept.st_size), hugeSize);
    EXPECT_LT(kept.st_blocks * 512, 1 << 20) << "the holes stay holes";
    const int fd = ::open(saves("save-eeeeeeeeeeee.kept").c_str(), O_RDONLY);
    char head[8] = {};
    EXPECT_EQ(::pread(fd, head, 8, 0), 8);
    ::close(fd);
    EXPECT_EQ(std::string(head, 8), "old text");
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

// Whether process `pid` waits for an flock: a blocked request in /proc/locks.
bool waitsForLock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    const std::string who = " " + std::to_string(pid) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("->") != std::string::npos && line.find("FLOCK") != std::string::npos &&
            line.find(who) != std::string::npos)
            return true;
    }
    return false;
}

// Waits until `pid` waits for a lock. The deadline only keeps a failing test from hanging.
::testing::AssertionResult untilWaitingForLock(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!waitsForLock(pid)) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return ::testing::AssertionFailure() << "process " << pid << " ended without waiting for a lock";
        if (std::chrono::steady_clock::now() > deadline)
            return ::testing::AssertionFailure() << "process " << pid << " never waited for a lock";
        std::this_thread::yield();
    }
    return ::testing::AssertionSuccess();
}

// Forks a process that runs `body` and ends with 0 (1 when it throws). It keeps none of the files
// this process has open, as another program would not: a lock this process holds is not its own.
pid_t forkRunning(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close_range(3, ~0U, 0);
        try {
            body();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    return pid;
}

// 0 when the process ended by itself with 0.
int endOf(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(InPlaceSave, EverySaveOfAFileTakesItsOneLockWhateverItsSpelling) {
    const std::string path = dir_.write("mine/doc.txt", "old\r\n");
    const std::string link = dir_.file("linked");
    ASSERT_EQ(::symlink(dir_.file("mine").c_str(), link.c_str()), 0);
    const sorvane::testing::ScopedCurrentFolder here(dir_.file("mine"));
    const auto lockFiles = [&] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir_.file("cache/sorvane-saves")))
            count += entry.path().filename().string().starts_with("target-");
        return count;
    };
    pid_t saver = -1;
    {
        const fsdetail::SaveLock held(path, fsdetail::SaveLock::Wait::No);
        ASSERT_TRUE(held.held()) << held.error();
        EXPECT_EQ(lockFiles(), 1u);
        for (const std::string& spelling : {std::string("doc.txt"), std::string("./doc.txt"),
                                            link + "/doc.txt", dir_.file("mine/../mine//doc.txt")}) {
            SCOPED_TRACE(spelling);
            const fsdetail::SaveLock again(spelling, fsdetail::SaveLock::Wait::No);
            EXPECT_FALSE(again.held());
            EXPECT_EQ(again.error(), EWOULDBLOCK);
        }
        EXPECT_TRUE(fsdetail::SaveLock(dir_.file("mine/other.txt"), fsdetail::SaveLock::Wait::No).held());

        // A save by rename, in another process, waits for the lock.
        saver = forkRunning([&] { replaceFileAtomically(fromUtf8(path), "saved\r\n"); });
        ASSERT_TRUE(untilWaitingForLock(saver));
        EXPECT_EQ(readFile(path), "old\r\n");
    }
    EXPECT_EQ(endOf(saver), 0);
    EXPECT_EQ(readFile(path), "saved\r\n");
    EXPECT_EQ(lockFiles(), 0u) << "a lock file goes with its lock";
}

TEST_F(CutShortSave, TheCopyNamesTheFileByItsAbsolutePathWhateverTheCallerGave) {
    const std::string path = sharedFile("doc.zust", old_);
    ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000), "doc.zust", dir_.file("shared")));
    ASSERT_EQ(copies().size(), 1u);
    const std::string copy = readFile(saves(copies()[0]));
    const auto header = fsdetail::parseSaveCopyHeader(copy, copy.size());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->target, std::filesystem::canonical(path).string());
    EXPECT_TRUE(runUnprivileged([&] {
        EXPECT_EQ(restoreInterruptedSaves(), std::vector<std::string>{putBack(header->target)});
        EXPECT_EQ(readFile(path), old_);
        EXPECT_TRUE(copies().empty());
    }));
}

TEST_F(CutShortSave, AKeepCutShortIsWrittenWholeAtTheNextStartAndToldOnce) {
    const std::string old = "the old text\r\n" + std::string(200000, 'o');
    const struct {
        const char* what;
        bool leftUnderItsName;  // else a start is killed while it writes it
    } cases[] = {
        {"a start killed while it writes the old content out", false},
        {"the old content cut short under its final name, beside the copy", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sharedFile("doc.zust", old);
        ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
        writeByHand(path, "fixed by hand");
        ASSERT_EQ(copies().size(), 1u);
        const std::string copy = copies()[0];
        const std::string kept = stem(copy) + ".kept";
        if (c.leftUnderItsName) {
            dir_.write("cache/sorvane-saves/" + kept, old.substr(0, 20000));
            handOver(saves(kept));
        } else {
            ASSERT_TRUE(startKilled({20000, ENOSPC, WriteFault{}.largestWrite, 0, SIGKILL}));
            ASSERT_EQ(copies(), (std::vector<std::string>{copy, stem(copy) + ".keeping"}));
            EXPECT_EQ(readFile(saves(stem(copy) + ".keeping")).size(), 20000u);
        }
        EXPECT_TRUE(runUnprivileged([&] {
            EXPECT_EQ(restoreInterruptedSaves(),
                      std::vector<std::string>{keptMessage(path, changedSince(), saves(kept))});
            EXPECT_EQ(copies(), std::vector<std::string>{kept});
            EXPECT_EQ(readFile(saves(kept)) == old, true) << "the old content whole";
            EXPECT_TRUE(restoreInterruptedSaves().empty());
        }));
        EXPECT_EQ(readFile(path), "fixed by hand");
        ASSERT_EQ(::unlink(saves(kept).c_str()), 0);
    }
}

TEST_F(CutShortSave, AKeepWithoutRoomIsToldAtEveryStartAndTheCopyStays) {
    const std::string path = sharedFile("doc.zust", old_);
    ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
    writeByHand(path, "fixed by hand");
    ASSERT_EQ(copies().size(), 1u);
    const std::string copy = copies()[0];
    const std::string kept = saves(stem(copy) + ".kept");
    EXPECT_TRUE(runUnprivileged([&] {
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            const ScopedWriteFault full({100, ENOSPC});
            EXPECT_EQ(restoreInterruptedSaves(),
                      std::vector<std::string>{
                          headline(path) + "\r\n" + changedSince() + "\r\n" + ansi("保存前の内容を「") +
                          fromUtf8(kept) + ansi("」に書き出せませんでした。") + "\r\n" +
                          ansi("ディスクの空き領域が不足しています。") + "\r\n" +
                          ansi("保存前の内容は写し「") + fromUtf8(saves(copy)) +
                          ansi("」に入っています。次に起動したときに、もう一度書き出します。")});
            EXPECT_EQ(copies(), std::vector<std::string>{copy});
        }
        // Room again: the keep is done and told of.
        EXPECT_EQ(restoreInterruptedSaves(),
                  std::vector<std::string>{keptMessage(path, changedSince(), kept)});
        EXPECT_EQ(readFile(kept), old_);
        EXPECT_EQ(copies(), std::vector<std::string>{stem(copy) + ".kept"});
    }));
}

TEST_F(CutShortSave, ASaveBetweenTheCheckAndThePutBackKeepsItsContent) {
    enum class Writer { Suite, InPlace, Rename };
    const struct {
        const char* what;
        Writer writer;
    } cases[] = {
        {"a save of the suite in another process", Writer::Suite},
        {"another program writes the file in place", Writer::InPlace},
        {"another program renames a new file over it", Writer::Rename},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = sharedFile("doc.zust", old_);
        ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
        const std::vector<std::string> copy = copies();
        ASSERT_EQ(copy.size(), 1u);
        EXPECT_TRUE(runUnprivileged([&] {
            pid_t saver = -1;
            std::vector<std::string> told;
            {
                const ScopedPutBackPause pause([&] {
                    switch (c.writer) {
                        case Writer::Suite:
                            saver = forkRunning(
                                [&] { replaceFileAtomically(fromUtf8(path), "saved meanwhile"); });
                            // It waits for the lock the start holds, and saves once the start is done.
                            EXPECT_TRUE(untilWaitingForLock(saver));
                            break;
                        case Writer::InPlace: {
                            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
                            ASSERT_GE(fd, 0);
                            ASSERT_EQ(::write(fd, "saved meanwhile", 15), 15);
                            ::close(fd);
                            break;
                        }
                        case Writer::Rename: {
                            ::chmod(dir_.file("shared").c_str(), 0755);
                            const std::string other = dir_.write("shared/other.tmp", "saved meanwhile");
                            ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
                            ::chmod(dir_.file("shared").c_str(), 0555);
                            break;
                        }
                    }
                });
                told = restoreInterruptedSaves();
            }
            if (c.writer == Writer::Suite) {
                EXPECT_EQ(endOf(saver), 0);
                EXPECT_EQ(told, std::vector<std::string>{putBack(path)});
                EXPECT_TRUE(copies().empty());
            } else {
                // Nothing is written or told; the copy waits, and the next start finds the file
                // written since.
                EXPECT_TRUE(told.empty());
                EXPECT_EQ(copies(), copy);
                const std::vector<std::string> next = restoreInterruptedSaves();
                ASSERT_EQ(next.size(), 1u);
                EXPECT_EQ(next[0].find(headline(path) + "\r\n" + changedSince()), 0u);
                ::unlink(saves(stem(copy[0]) + ".kept").c_str());
            }
            EXPECT_EQ(readFile(path), "saved meanwhile");
        }));
    }
}

TEST_F(CutShortSave, APutBackWhileASaveHoldsTheLockWaitsForTheNextStart) {
    const std::string path = sharedFile("doc.zust", old_);
    ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
    const std::string left = readFile(path);
    const std::vector<std::string> copy = copies();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_TRUE(runUnprivileged([&] {
        // A save that stops at its first write, holding the lock of the file.
        const pid_t saver = forkRunning([&] {
            const ScopedWriteFault stop({0, ENOSPC, WriteFault{}.largestWrite, 0, SIGSTOP});
            try {
                replaceFileAtomically(fromUtf8(path), "a save under way");
            } catch (const IoError&) {
                // Resumed, the write finds no room: the save fails and leaves the file as it was.
            }
        });
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, WUNTRACED), saver);
        ASSERT_TRUE(WIFSTOPPED(status));
        EXPECT_TRUE(restoreInterruptedSaves().empty());
        EXPECT_EQ(readFile(path), left);
        const std::vector<std::string> during = copies();
        EXPECT_TRUE(std::find(during.begin(), during.end(), copy[0]) != during.end());
        ::kill(saver, SIGCONT);
        EXPECT_EQ(endOf(saver), 0);

        EXPECT_EQ(restoreInterruptedSaves(), std::vector<std::string>{putBack(path)});
        EXPECT_EQ(readFile(path), old_);
        EXPECT_TRUE(copies().empty());
    }));
}

TEST_F(CutShortSave, CopiesThatCannotBeSettledDoNotHoldUpTheOthers) {
    const std::string path = sharedFile("doc.zust", old_);
    ASSERT_TRUE(saveCutShort(path, longer_, atByte(1000)));
    ASSERT_EQ(copies().size(), 1u);
    std::string real = copies()[0];
    const std::string folder = dir_.file("cache/sorvane-saves/");
    // Damaged copies (no header to read) and copies of files in a folder that is not there now.
    for (int i = 0; i < 3000; ++i)
        dir_.write("cache/sorvane-saves/save-damaged" + std::to_string(i) + ".copy",
                   "SORVANE-SAVE 2\n9:/nowh");
    for (int i = 0; i < 1200; ++i) {
        const std::string target = dir_.file("unplugged/doc" + std::to_string(i) + ".txt");
        dir_.write("cache/sorvane-saves/save-away" + std::to_string(i) + ".copy",
                   "SORVANE-SAVE 2\n" + std::to_string(target.size()) + ":" + target + "\n3 3\noldNEW");
    }
    // The real copy is listed after at least a thousand of them, as the folder lists them.
    const auto position = [&] {
        std::size_t at = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() == real) return at;
            ++at;
        }
        return at;
    };
    for (int attempt = 0; attempt < 100 && position() < 1001; ++attempt) {
        const std::string renamed = "save-real" + std::to_string(attempt) + ".copy";
        ASSERT_EQ(::rename((folder + real).c_str(), (folder + renamed).c_str()), 0);
        real = renamed;
    }
    ASSERT_GE(position(), 1001u) << "the folder lists the real copy among the first";
    handOver(dir_.file("cache"));

    EXPECT_TRUE(runUnprivileged([&] {
        EXPECT_EQ(restoreInterruptedSaves(),
                  (std::vector<std::string>{
                      putBack(path),
                      ansi("保存前の写し 3000 個が壊れていて読めないため、フォルダ「") + fromUtf8(folder) +
                          ansi("」に「save-….damaged」の名前で残しました。不要なら削除してかまいません。")}));
        EXPECT_EQ(readFile(path), old_);
        std::size_t damaged = 0;
        std::size_t away = 0;
        for (const std::string& name : copies()) {
            damaged += name.ends_with(".damaged");
            away += name.starts_with("save-away") && name.ends_with(".copy");
        }
        EXPECT_EQ(damaged, 3000u);
        EXPECT_EQ(away, 1200u);
        // Told once; the copies of the files out of reach wait, untold.
        EXPECT_TRUE(restoreInterruptedSaves().empty());
        EXPECT_EQ(copies().size(), 4200u);
    }));
}

// What the put-back asks of a start that may stop waiting for it, in a test's hands.
class HandOverOfTheTest final : public PutBackHandOver {
public:
    std::function<bool()> goOn = [] { return true; };
    bool refuse = false;  // nobody can tell any more
    std::vector<std::string> told;

    bool mayGoOn() override { return goOn(); }
    bool tell(const std::string& cp932Message) override {
        if (refuse) return false;
        told.push_back(cp932Message);
        return true;
    }
    void trace(const std::string&) override {}
};

// A start that stops waiting for the put-back: it writes no file from then on and takes no
// further copy; what it did not reach waits, untouched, for a later start.
TEST_F(CutShortSave, APutBackTheStartStoppedWaitingForWritesNothingMore) {
    userCacheFolder("sorvane-saves");
    const auto plant = [&](const std::string& name, const std::string& target) {
        dir_.write("cache/sorvane-saves/" + name, "SORVANE-SAVE 2\n" + std::to_string(target.size()) + ":" +
                                                      target + "\n8 8\nold textNEW TEXT");
    };
    {
        SCOPED_TRACE("stopped between the check and the write");
        const std::string doc = dir_.write("shared/doc.txt", "NEW text");  // cut after three bytes
        plant("save-aaaaaaaaaaaa.copy", doc);
        HandOverOfTheTest handOver;
        bool stopped = false;
        handOver.goOn = [&] { return !stopped; };
        {
            const ScopedPutBackPause pause([&] { stopped = true; });
            restoreInterruptedSaves(handOver);
        }
        EXPECT_TRUE(stopped);
        EXPECT_TRUE(handOver.told.empty());
        EXPECT_EQ(readFile(doc), "NEW text");
        EXPECT_EQ(copies(), std::vector<std::string>{"save-aaaaaaaaaaaa.copy"});
        EXPECT_EQ(restoreInterruptedSaves(), std::vector<std::string>{putBack(doc)});
        EXPECT_EQ(readFile(doc), "old text");
        EXPECT_TRUE(copies().empty());
    }
    {
        SCOPED_TRACE("stopped while the first of two copies was settled");
        const std::string first = dir_.write("shared/first.txt", "NEW text");
        const std::string second = dir_.write("shared/second.txt", "NEW text");
        plant("save-ffffffffffff.copy", first);
        plant("save-ssssssssssss.copy", second);
        HandOverOfTheTest handOver;
        handOver.goOn = [&] { return handOver.told.empty(); };
        restoreInterruptedSaves(handOver);
        // Whichever the folder lists first is put back; the other is not taken.
        ASSERT_EQ(handOver.told.size(), 1u);
        const bool firstDone = handOver.told[0] == putBack(first);
        const std::string done = firstDone ? first : second;
        const std::string waiting = firstDone ? second : first;
        EXPECT_EQ(handOver.told, std::vector<std::string>{putBack(done)});
        EXPECT_EQ(readFile(done), "old text");
        EXPECT_EQ(readFile(waiting), "NEW text");
        EXPECT_EQ(copies(),
                  std::vector<std::string>{firstDone ? "save-ssssssssssss.copy" : "save-ffffffffffff.copy"});
        EXPECT_EQ(restoreInterruptedSaves(), std::vector<std::string>{putBack(waiting)});
        EXPECT_EQ(readFile(waiting), "old text");
    }
}

// Once nobody can tell what the put-back would tell (the program ended meanwhile), the copy it
// tells of stays as it was, and a later start tells it, once.
TEST_F(CutShortSave, WhatNobodyCanTellAnyMoreIsToldByALaterStart) {
    const std::string folder = toUtf8(userCacheFolder("sorvane-saves"));
    const struct {
        const char* what;
        std::string content;  // of the file
        std::string left;     // of the file, after the start nobody could tell
    } cases[] = {
        {"put back", "NEW text", "old text"},
        {"written since: kept", "written since", "written since"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string doc = dir_.write("shared/doc.txt", c.content);
        dir_.write("cache/sorvane-saves/save-aaaaaaaaaaaa.copy",
                   "SORVANE-SAVE 2\n" + std::to_string(doc.size()) + ":" + doc + "\n8 8\nold textNEW TEXT");
        HandOverOfTheTest handOver;
        handOver.refuse = true;
        restoreInterruptedSaves(handOver);
        EXPECT_EQ(readFile(doc), c.left);
        EXPECT_TRUE(std::filesystem::exists(folder + "save-aaaaaaaaaaaa.copy"));

        const std::vector<std::string> told = restoreInterruptedSaves();
        if (c.content == c.left) {
            EXPECT_EQ(told, std::vector<std::string>{
                                keptMessage(doc, changedSince(), folder + "save-aaaaaaaaaaaa.kept")});
            EXPECT_EQ(readFile(folder + "save-aaaaaaaaaaaa.kept"), "old text");
            ASSERT_EQ(::unlink((folder + "save-aaaaaaaaaaaa.kept").c_str()), 0);
        } else {
            EXPECT_EQ(told, std::vector<std::string>{putBack(doc)});
        }
        EXPECT_TRUE(copies().empty());
        EXPECT_TRUE(restoreInterruptedSaves().empty());
    }
    {
        SCOPED_TRACE("damaged");
        dir_.write("cache/sorvane-saves/save-dddddddddddd.copy", "SORVANE-SAVE 2\n9:/nowhere\n");
        HandOverOfTheTest handOver;
        handOver.refuse = true;
        restoreInterruptedSaves(handOver);
        EXPECT_EQ(copies(), std::vector<std::string>{"save-dddddddddddd.copy"});
        EXPECT_EQ(
            restoreInterruptedSaves(),
            std::vector<std::string>{ansi("保存前の写しが壊れていて読めないため、「") + folder +
                                     "save-dddddddddddd.damaged" +
                                     ansi("」と名前を変えて残しました。不要なら削除してかまいません。")});
        EXPECT_EQ(copies(), std::vector<std::string>{"save-dddddddddddd.damaged"});
    }
}
}  // namespace
}  // namespace sorvane::platform
