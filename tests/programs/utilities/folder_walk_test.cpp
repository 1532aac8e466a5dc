// The console tools' folder walks: native names with the kind the listing gives, links never
// followed, the loop guard, and paths deeper than the descriptors a walk holds.
#include "programs/utilities/common/folder_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "tests/programs/utilities/fixture.h"

namespace sorvane::utilities {
namespace {

using sorvane::testing::TempDir;
using namespace sorvane::utilities::testing;

// The entries of the deepest folder of `path`.
std::map<std::string, EntryKind> entriesOf(const FolderPath& path, ListingBuffer& buffer) {
    const std::size_t begin = buffer.top();
    EXPECT_EQ(buffer.readFolder(path.fd()), 0);
    std::map<std::string, EntryKind> entries;
    Entry e;
    for (EntryCursor cursor(begin, buffer.top()); cursor.next(buffer, path.fd(), e);)
        entries[std::string(e.view())] = e.kind;
    buffer.release(begin);
    return entries;
}

ino_t inodeOf(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? st.st_ino : 0;
}

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(FolderWalk, ListsEveryNameAsTheSystemGivesItWithItsKind) {
    TempDir dir;
    makeFile(dir, kKoreanName, 3);
    makeFile(dir, kJapaneseName + "/inner", 1);
    makeFile(dir, kInvalidName, 5);
    makeFile(dir, ".hidden", 0);
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("loop").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    FolderPath path;
    ASSERT_EQ(path.start(dir.path(), /*followLink=*/true), 0);
    ListingBuffer buffer;
    const std::map<std::string, EntryKind> expected{
        {kKoreanName, EntryKind::File}, {kJapaneseName, EntryKind::Folder}, {kInvalidName, EntryKind::File},
        {".hidden", EntryKind::File},   {"loop", EntryKind::Link},          {"pipe", EntryKind::Other}};
    EXPECT_EQ(entriesOf(path, buffer), expected);
    // A link is never entered.
    EXPECT_NE(path.enter("loop", 4), 0);
    EXPECT_EQ(path.depth(), 1u);
}

// The root is spelled "" inside a walk, so its folders' paths start with a single "/".
TEST(FolderWalk, TheStartFolderLosesItsTrailingSlashAndTheRootIsShownAsSlash) {
    const struct {
        const char* folder;
        const char* start;
        const char* shown;
    } cases[] = {{"/", "", "/"}, {"/a/b/", "/a/b", "/a/b"}, {"/a/b", "/a/b", "/a/b"}};
    for (const auto& c : cases) {
        const std::string start = walkStart(c.folder);
        EXPECT_EQ(start, c.start) << c.folder;
        EXPECT_STREQ(systemPath(start), c.shown) << c.folder;
    }
    FolderPath root;
    ASSERT_EQ(root.start(walkStart("/"), /*followLink=*/true), 0);
    EXPECT_EQ(inodeOf(root.fd()), inodeOf(std::string("/")));
}

TEST(FolderWalk, StatDescribesALinkItselfAndGivesSizeAndTime) {
    TempDir dir;
    const std::string file = makeFile(dir, "big", 5000);
    setLocalTime(file, 2024, 1, 5, 9, 3, 4);
    ASSERT_EQ(::symlink("big", dir.file("link").c_str()), 0);
    FolderPath path;
    ASSERT_EQ(path.start(dir.path(), true), 0);
    EXPECT_EQ(statEntry(path.fd(), "big")->size, 5000);
    EXPECT_EQ(statEntry(path.fd(), "link")->size, 3);  // the length of "big", not the file's size
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(statEntry(path.fd(), "big")->mtime, st.st_mtime);
    EXPECT_FALSE(statEntry(path.fd(), "missing").has_value());
}

// A walk that goes on below a folder of another walk sees the folders above it too.
TEST(FolderWalk, AFolderAlreadyOnThePathIsNotEnteredAgain) {
    TempDir dir;
    makeFile(dir, "a/b/file", 1);
    makeFile(dir, "a/c/file", 1);
    ASSERT_EQ(::symlink(dir.file("a").c_str(), dir.file("a/b/again").c_str()), 0);

    FolderPath outer;
    ASSERT_EQ(outer.start(dir.file("a"), true), 0);
    ASSERT_EQ(outer.enter("b", 1), 0);
    FolderPath inner;
    const int fd = ::open(dir.file("a/b/again").c_str(), O_RDONLY | O_DIRECTORY);  // through the link
    ASSERT_GE(fd, 0);
    EXPECT_EQ(inner.start(fd, outer.ancestry(1)), ELOOP);
    // A folder beside the path, handed over, starts a walk of its own.
    const int below = outer.openBelow(0, "c");
    ASSERT_GE(below, 0);
    FolderPath handed;
    EXPECT_EQ(handed.start(below, outer.ancestry(0)), 0);
    ListingBuffer buffer;
    EXPECT_EQ(entriesOf(handed, buffer).count("file"), 1u);
}

TEST(FolderWalk, AFolderThatCannotBeOpenedLeavesThePathAsItWas) {
    TempDir dir;
    dir.mkdir("a/locked");
    dir.mkdir("a/open");
    const ScopedFolderOpener failing(&openFailingLocked);
    FolderPath path;
    ASSERT_EQ(path.start(dir.file("a"), true), 0);
    EXPECT_EQ(path.enter("locked", 6), EACCES);
    EXPECT_EQ(path.enter("gone", 4), ENOENT);
    EXPECT_EQ(path.depth(), 1u);
    EXPECT_EQ(inodeOf(path.fd()), inodeOf(dir.file("a")));
    EXPECT_EQ(path.enter("open", 4), 0);
    EXPECT_EQ(inodeOf(path.fd()), inodeOf(dir.file("a/open")));
}

// Deeper than the descriptors the path holds: the folders left behind are opened again on the way
// back up, the same folders even when one of them was renamed meanwhile.
TEST(FolderWalk, ClimbsBackThroughFoldersWhoseDescriptorsWereClosed) {
    TempDir dir;
    std::string relative;
    std::vector<std::string> folders{dir.file("")};
    for (int i = 0; i < 12; ++i) {
        relative += "d" + std::to_string(i) + "/";
        folders.push_back(dir.file(relative));
    }
    dir.mkdir(relative);
    std::vector<ino_t> inodes;
    for (const std::string& f : folders)
        inodes.push_back(inodeOf(f));

    FolderPath path(/*budget=*/3);
    ASSERT_EQ(path.start(dir.path(), true), 0);
    for (int i = 0; i < 12; ++i) {
        const std::string name = "d" + std::to_string(i);
        ASSERT_EQ(path.enter(name.c_str(), name.size()), 0) << i;
        EXPECT_EQ(inodeOf(path.fd()), inodes[i + 1]) << i;
    }
    EXPECT_FALSE(path.isOpen(3));
    ASSERT_EQ(::rename(dir.file("d0/d1/d2").c_str(), dir.file("d0/d1/renamed").c_str()), 0);
    for (int i = 11; i >= 0; --i) {
        ASSERT_EQ(path.leave(), 0) << i;
        EXPECT_EQ(inodeOf(path.fd()), inodes[i]) << i;
    }
    EXPECT_EQ(path.depth(), 1u);
}

}  // namespace
}  // namespace sorvane::utilities
