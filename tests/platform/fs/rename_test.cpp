/*
 * Exercises renaming and moving of files and folders without ever overwriting an existing entry.
 * validNewName vets a candidate name, and renameNoReplace renames or fails with an errno through
 * an optional out-parameter. fsdetail::renameWithoutFlag returns its errno directly and is checked
 * apart. moveFile renames within one file system and copies then removes across volumes. Paths
 * given to renameNoReplace and moveFile are code page 932 strings built with fromUtf8 or ansi,
 * while TempDir helpers and fsdetail take UTF-8. The fixture's ScopedSecondVolume makes "vol"
 * answer EXDEV to a rename, which sends moveFile down its copy path.
 */
#include "platform/fs/rename.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/volume.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::readFile;
using sorvane::testing::TempDir;

TEST(Rename, NewNamesAreChecked) {
    struct Case {
        std::string name;
        bool valid;
    };
    // Each name is accepted or refused: an empty name, "." and "..", a slash, a NUL, control
    // characters and anything over 255 bytes are refused, while a backslash and a leading dot
    // pass.
    const Case cases[] = {
        {"report.txt", true},
        {ansi("表ソ 第一章.txt"), true},
        {".hidden", true},
        {"a\\b", true},  // a Linux name may hold "\"
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"del\x7f", false},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
    };
    // The failure message prints the name as UTF-8 so that code page 932 text stays readable.
    for (const Case& c : cases)
        EXPECT_EQ(validNewName(c.name), c.valid) << toUtf8(c.name);

    // The limit is the length on the disk: 表 takes 2 bytes here and 3 in UTF-8.
    std::string within, beyond;
    // Worked count: 85 characters take 170 bytes here and 255 in UTF-8, exactly the limit. One
    // more gives 172 bytes here but 258 on disk, so the check measures the UTF-8 length rather
    // than the string's size.
    for (int i = 0; i < 85; ++i)
        within += ansi("表");
    beyond = within + ansi("表");
    EXPECT_TRUE(validNewName(within));
    EXPECT_FALSE(validNewName(beyond)) << beyond.size() << " bytes here, 258 on the disk";
}

TEST(Rename, NeverReplacesAFileOrFolder) {
    TempDir dir;
    const std::string root = fromUtf8(dir.path());
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.mkdir("emptyTarget");
    dir.mkdir("source");

    int err = 0;
    // A file onto an existing file fails with EEXIST, and both files keep their content.
    EXPECT_FALSE(renameNoReplace(root + "a.txt", root + "b.txt", &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(readFile(dir.file("a.txt")), "a");
    EXPECT_EQ(readFile(dir.file("b.txt")), "b");
    EXPECT_FALSE(renameNoReplace(root + "source", root + "emptyTarget", &err))
        << "rename(2) would replace an empty folder";
    EXPECT_EQ(err, EEXIST);
    EXPECT_TRUE(directoryExists(root + "source"));

    // Renaming a path onto itself succeeds, as does a second spelling that reaches the same file
    // through "source/..".
    EXPECT_TRUE(renameNoReplace(root + "a.txt", root + "a.txt")) << "the same path is no change";
    EXPECT_TRUE(renameNoReplace(root + "a.txt", root + "source/../a.txt"));
    // The same-path success needs the source to exist: a missing path onto itself still reports
    // ENOENT.
    EXPECT_FALSE(renameNoReplace(root + "gone", root + "gone", &err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(renameNoReplace(root + "gone", root + "x", &err));
    EXPECT_EQ(err, ENOENT);
    // An empty source fails, and err may be omitted.
    EXPECT_FALSE(renameNoReplace("", root + "x"));
}

// é and 표 have no code page 932 form, so this shows that each name taken from listFolder renames
// the very entry it came from.
TEST(Rename, NamesCodePage932CannotHoldAreRenamedFromTheirListing) {
    TempDir dir;
    const std::string root = fromUtf8(dir.path());
    dir.write("café.txt", "1");
    dir.write("표\xff.txt", "2");
    for (const DirEntry& e : listFolder(root)) {
        ASSERT_TRUE(renameNoReplace(root + e.name, root + ansi("新") + e.name)) << toUtf8(e.name);
    }
    EXPECT_EQ(readFile(dir.file("新café.txt")), "1");
    EXPECT_EQ(readFile(dir.file("新표\xff.txt")), "2");
    // A name built with fromUtf8 reaches the same renamed file, which then takes a code page 932
    // name.
    ASSERT_TRUE(renameNoReplace(root + fromUtf8("新café.txt"), root + ansi("表ソ.txt")));
    EXPECT_EQ(readFile(dir.file("表ソ.txt")), "1");
}

// The way taken where the file system rejects RENAME_NOREPLACE.
TEST(Rename, FallbackWithoutTheFlagNeverReplacesEither) {
    TempDir dir;
    dir.write("a.txt", "a");
    dir.write("b.txt", "b");
    dir.mkdir("folder/inside");
    dir.mkdir("emptyTarget");
    ASSERT_EQ(::symlink("a.txt", dir.file("link").c_str()), 0);

    // Each refusal returns EEXIST directly: a file onto a file, a folder onto an empty folder, and
    // a link onto a file.
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("a.txt"), dir.file("b.txt")), EEXIST);
    EXPECT_EQ(readFile(dir.file("b.txt")), "b");
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("folder"), dir.file("emptyTarget")), EEXIST);
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("link"), dir.file("b.txt")), EEXIST);

    // On success the call returns 0 and the source name is gone, checked without following links.
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("a.txt"), dir.file("表.txt")), 0);
    EXPECT_EQ(readFile(dir.file("表.txt")), "a");
    EXPECT_FALSE(fileInfo(fromUtf8(dir.file("a.txt")), FollowLinks::No));
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("folder"), dir.file("moved")), 0);
    EXPECT_TRUE(directoryExists(fromUtf8(dir.file("moved/inside"))));
    // The link itself moves, not its target, so link2 still reads as a Symlink when links are not
    // followed.
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("link"), dir.file("link2")), 0);
    EXPECT_EQ(fileInfo(fromUtf8(dir.file("link2")), FollowLinks::No)->type, EntryType::Symlink);
    EXPECT_EQ(fsdetail::renameWithoutFlag(dir.file("gone"), dir.file("x")), ENOENT);
}

// On one file system moveFile refuses an existing target with EEXIST and leaves it intact, then
// moves into a code page 932 subfolder and leaves no source behind.
TEST(Move, WithinOneFileSystemRenames) {
    TempDir dir;
    const std::string root = fromUtf8(dir.path());
    dir.write("book.txt", "text");
    dir.write("taken.txt", "keep");
    dir.mkdir("作家");
    int err = 0;
    EXPECT_FALSE(moveFile(root + "book.txt", root + "taken.txt", &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(readFile(dir.file("taken.txt")), "keep");
    EXPECT_TRUE(moveFile(root + "book.txt", root + ansi("作家/book.txt")));
    EXPECT_EQ(readFile(dir.file("作家/book.txt")), "text");
    EXPECT_FALSE(fileExists(root + "book.txt"));
}

// Moves between two volumes: "vol" stands in for a second file system.
class MoveAcrossVolumes : public ::testing::Test {
protected:
    // Builds a tree whose mode 0640, fixed mtime, nested large file and relative link must all
    // survive a cross-volume move; "vol" is made before the second-volume guard is set up on it.
    void SetUp() override {
        dir_.write("src/表.txt", "first");
        dir_.write("src/sub/deep.bin", std::string(200000, '\x82'));
        ASSERT_EQ(::chmod(dir_.file("src/表.txt").c_str(), 0640), 0);
        ASSERT_EQ(::symlink("../elsewhere", dir_.file("src/sub/link").c_str()), 0);
        // Access and modification times are both set to one value, so the copy's mtime can be
        // compared exactly.
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, dir_.file("src/表.txt").c_str(), old, 0), 0);
        dir_.mkdir("vol");
        standIn_ = std::make_unique<ScopedSecondVolume>(dir_.file("vol"));
    }
    std::string p(const std::string& relative) const { return fromUtf8(dir_.file(relative)); }
    TempDir dir_;
    // Declared after dir_, so it is destroyed first, before the temporary tree is removed.
    std::unique_ptr<ScopedSecondVolume> standIn_;
};

TEST_F(MoveAcrossVolumes, CopiesEverythingThenRemovesTheSource) {
    int err = 0;
    // A plain rename across the boundary fails with EXDEV, and moveFile must then copy the whole
    // tree and remove the source.
    EXPECT_FALSE(renameNoReplace(p("src"), p("vol/dst"), &err));
    EXPECT_EQ(err, EXDEV) << "the stand-in is another volume to a rename";
    ASSERT_TRUE(moveFile(p("src"), p("vol/dst"), &err)) << err;
    EXPECT_FALSE(fileInfo(p("src"), FollowLinks::No));
    EXPECT_EQ(readFile(dir_.file("vol/dst/表.txt")), "first");
    EXPECT_EQ(readFile(dir_.file("vol/dst/sub/deep.bin")), std::string(200000, '\x82'));
    const auto info = fileInfo(p("vol/dst/表.txt"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mode, 0640u);
    EXPECT_EQ(info->mtime, 1'000'000'000);
    // The zeroed buffer and the size minus one leave the readlink result NUL-terminated for
    // EXPECT_STREQ.
    char target[64] = {};
    ASSERT_GT(::readlink(dir_.file("vol/dst/sub/link").c_str(), target, sizeof target - 1), 0)
        << "still a link";
    EXPECT_STREQ(target, "../elsewhere");

    dir_.write("single.txt", "one");
    ASSERT_TRUE(moveFile(p("single.txt"), p("vol/dst/single.txt")));
    EXPECT_EQ(readFile(dir_.file("vol/dst/single.txt")), "one");
    EXPECT_FALSE(fileExists(p("single.txt")));
}

// entryDone runs after an entry is copied and before its source is removed. Appending there makes
// the source differ from its copy, so moveFile fails with EIO, keeps the grown source and deletes
// the copy.
TEST_F(MoveAcrossVolumes, AFileThatChangesWhileItIsCopiedStaysAndIsNotMoved) {
    // Grows the file once it is copied, before its source would go.
    struct Grow final : CopyWatch {
        explicit Grow(std::string path) : path(std::move(path)) {}
        void copied(std::int64_t) override {}
        void entryDone() override {
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "+", 1), 1);
            ::close(fd);
        }
        // Returning false never asks the move to stop early.
        bool stopRequested() override { return false; }
        std::string path;
    } grow(dir_.file("src/表.txt"));
    int err = 0;
    EXPECT_FALSE(moveFile(p("src/表.txt"), p("vol/表.txt"), &err, &grow));
    EXPECT_EQ(err, EIO);
    EXPECT_EQ(readFile(dir_.file("src/表.txt")), "first+");
    EXPECT_FALSE(fileInfo(p("vol/表.txt"), FollowLinks::No)) << "no stale copy beside the source";
}

// A clash inside the destination refuses the whole move with EEXIST before anything is copied or
// replaced.
TEST_F(MoveAcrossVolumes, WhatCannotMoveStaysAndNothingIsReplaced) {
    dir_.write("vol/dst/existing.txt", "keep");
    int err = 0;
    EXPECT_FALSE(moveFile(p("src"), p("vol/dst"), &err));
    EXPECT_EQ(err, EEXIST);
    EXPECT_EQ(readFile(dir_.file("vol/dst/existing.txt")), "keep");
    EXPECT_EQ(readFile(dir_.file("src/表.txt")), "first");

    // A FIFO is never copied: it stays, with its folder, and everything else moves.
    ASSERT_EQ(::mkfifo(dir_.file("src/sub/zz-fifo").c_str(), 0600), 0);
    // With a FIFO present the move reports EINVAL, yet every other entry still moves and its
    // source is removed.
    EXPECT_FALSE(moveFile(p("src"), p("vol/other"), &err));
    EXPECT_EQ(err, EINVAL);
    EXPECT_EQ(readFile(dir_.file("vol/other/表.txt")), "first");
    EXPECT_EQ(readFile(dir_.file("vol/other/sub/deep.bin")).size(), 200000u);
    EXPECT_FALSE(fileInfo(p("src/表.txt"), FollowLinks::No));
    ASSERT_TRUE(fileInfo(p("src/sub/zz-fifo"), FollowLinks::No));
    EXPECT_EQ(fileInfo(p("src/sub/zz-fifo"), FollowLinks::No)->type, EntryType::Other);
    EXPECT_FALSE(fileInfo(p("vol/other/sub/zz-fifo"), FollowLinks::No));
    EXPECT_FALSE(moveFile(p("missing"), p("vol/x"), &err));
    EXPECT_EQ(err, ENOENT);
}

}  // namespace
}  // namespace sorvane::platform
