// Saves of files the user may write where no new file may take their name: a folder the user may
// not write, a sticky shared folder and another user's file. The file is written in place with a
// copy of its old content kept in the user's cache folder meanwhile; a failed write puts the old
// bytes back, and a copy a crash left is put back at the next start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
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
            // The copy (header and 3000 bytes) is made; the file's new room runs out.
            {{6000, ENOSPC, 512}, ansi("ディスクの空き領域が不足しています。")},
            {{6000, EFBIG}, ansi("ファイルが大きすぎます。")},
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

// The save is ended by a signal in the middle of its write, as a crash or a kill ends it.
TEST_F(InPlaceSave, ACopyACrashLeftIsPutBackAtTheNextStart) {
    const std::string old = "the old text\r\n" + std::string(2000, 'o');
    const std::string path = dir_.write("shared/doc.zust", old);
    ::chmod(path.c_str(), 0666);
    handOver(dir_.path());
    ::chmod(dir_.file("shared").c_str(), 0555);
    const ::testing::AssertionResult crashed = runUnprivileged([&] {
        const ScopedWriteFault fault({5000, ENOSPC, 256, 0, SIGKILL});
        replaceFileAtomically(fromUtf8(path), std::string(9000, 'n'));
    });
    ASSERT_FALSE(crashed);
    EXPECT_NE(std::string(crashed.message()).find("signal 9"), std::string::npos) << crashed.message();
    ASSERT_NE(readFile(path), old) << "the crash came after the file was changed";
    ASSERT_EQ(copies().size(), 1u);

    EXPECT_TRUE(runUnprivileged([&] {
        // A save still running holds its copy: the start leaves it alone.
        const std::string copy = dir_.file("cache/sorvane-saves/" + copies()[0]);
        const int held = ::open(copy.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        EXPECT_TRUE(restoreInterruptedSaves().empty());
        EXPECT_EQ(copies().size(), 1u);
        ::close(held);

        EXPECT_EQ(restoreInterruptedSaves(),
                  std::vector<std::string>{ansi("前回、ファイル「") + fromUtf8(path) +
                                           ansi("」の保存が途中で終わりました。") + "\r\n" +
                                           ansi("保存前の内容に戻しました。")});
        EXPECT_EQ(readFile(path), old);
        EXPECT_TRUE(copies().empty());
        EXPECT_TRUE(restoreInterruptedSaves().empty());
    }));
    ::chmod(dir_.file("shared").c_str(), 0755);
}

}  // namespace
}  // namespace sorvane::platform
