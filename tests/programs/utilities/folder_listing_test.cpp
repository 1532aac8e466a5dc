// Folder listings of the console tools: native names, kinds from the listing, links never
// followed, the loop guard, unreadable folders and deep trees.
#include "programs/utilities/common/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "tests/programs/utilities/fixture.h"

namespace sorvane::utilities {
namespace {

using sorvane::testing::TempDir;
using namespace sorvane::utilities::testing;

// Drains the listing by calling next until it returns false and maps each name to its kind, so
// comparisons ignore the order the system lists in.
std::map<std::string, EntryKind> entriesOf(FolderListing& listing) {
    std::map<std::string, EntryKind> entries;
    for (Entry e; listing.next(e);)
        entries[std::string(e.view())] = e.kind;
    return entries;
}

TEST(FolderListing, ListsEveryNameAsTheSystemGivesItWithItsKind) {
    TempDir dir;
    makeFile(dir, kKoreanName, 3);
    makeFile(dir, kJapaneseName + "/inner", 1);
    makeFile(dir, kInvalidName, 5);
    makeFile(dir, ".hidden", 0);
    // A link back to the folder itself must be reported as a Link and not followed, or the listing
    // would show a Folder here.
    ASSERT_EQ(::symlink(dir.path().c_str(), dir.file("loop").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);

    ListingWalk walk;
    FolderListing listing(walk, dir.path());
    ASSERT_TRUE(listing.readable());
    // The listing's path is the folder without its trailing slash, so adding one gives back the
    // TempDir path.
    EXPECT_EQ(listing.path() + "/", dir.path());
    const std::map<std::string, EntryKind> expected{
        {kKoreanName, EntryKind::File}, {kJapaneseName, EntryKind::Folder}, {kInvalidName, EntryKind::File},
        {".hidden", EntryKind::File},   {"loop", EntryKind::Link},          {"pipe", EntryKind::Other}};
    EXPECT_EQ(entriesOf(listing), expected);
}

TEST(FolderListing, StatDescribesALinkItselfAndGivesSizeAndTime) {
    TempDir dir;
    const std::string file = makeFile(dir, "big", 5000);
    setLocalTime(file, 2024, 1, 5, 9, 3, 4);
    ASSERT_EQ(::symlink("big", dir.file("link").c_str()), 0);

    ListingWalk walk;
    FolderListing listing(walk, dir.path());
    std::map<std::string, EntryStat> stats;
    // value() throws if stat finds nothing, which fails the test instead of reading an empty
    // result.
    for (Entry e; listing.next(e);)
        stats[std::string(e.view())] = listing.stat(e).value();
    EXPECT_EQ(stats["big"].size, 5000);
    EXPECT_EQ(stats["link"].size, 3);  // the length of "big", not the file's size
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(stats["big"].mtime, st.st_mtime);
}

TEST(FolderListing, AFolderAlreadyOnThePathListsNothing) {
    TempDir dir;
    makeFile(dir, "a/file", 1);
    ASSERT_EQ(::symlink(dir.file("a").c_str(), dir.file("a/again").c_str()), 0);

    ListingWalk walk;
    FolderListing outer(walk, dir.file("a"));
    ASSERT_TRUE(outer.readable());
    // A start folder given through a link to a folder that is being listed already.
    FolderListing inner(walk, dir.file("a/again"));
    EXPECT_FALSE(inner.readable());
    // The second listing is refused with ELOOP because its folder is already open in the same
    // walk.
    EXPECT_EQ(inner.error(), ELOOP);
    Entry e;
    EXPECT_FALSE(inner.next(e));
    // The outer listing goes on as before.
    EXPECT_EQ(entriesOf(outer).size(), 2u);
}

TEST(FolderListing, AFolderThatCannotBeOpenedListsNothingAndTheParentGoesOn) {
    TempDir dir;
    dir.mkdir("gone");
    makeFile(dir, "kept/file", 1);

    ListingWalk walk;
    FolderListing root(walk, dir.path());
    int folders = 0;
    int readable = 0;
    // The test expects the two folders made above as the only entries, each checked while the root
    // listing is still open.
    for (Entry e; root.next(e);) {
        ASSERT_EQ(e.kind, EntryKind::Folder);
        ++folders;
        if (e.view() == "gone") {
            // Removing "gone" after it was listed but before its child listing opens makes that
            // open fail with ENOENT while the loop goes on.
            ASSERT_EQ(::rmdir(dir.file("gone").c_str()), 0);
        }
        // Opens the entry below the root listing, in the same walk, as the parent's child.
        FolderListing child(root, e);
        if (child.readable()) {
            ++readable;
            EXPECT_EQ(entriesOf(child).count("file"), 1u);
        } else {
            EXPECT_EQ(child.error(), ENOENT);
        }
    }
    // Both folders were listed; only "kept" opened.
    EXPECT_EQ(folders, 2);
    EXPECT_EQ(readable, 1);
}

TEST(FolderListing, TheRootFolderHasAnEmptyPath) {
    ListingWalk walk;
    FolderListing root(walk, "/");
    EXPECT_TRUE(root.readable());
    // The root is spelled as an empty path, so a child's path is "" + "/" + name with a single
    // slash.
    EXPECT_EQ(root.path(), "");
}

// Deeper than the levels held open: those are reached by full paths and still list and stat.
TEST(FolderListing, WalksBelowTheLevelsHeldOpen) {
    TempDir dir;
    std::string relative;
    // Ten levels lie below those held open, so the deepest folders are reached by full paths.
    const int depth = ListingWalk::kOpenLevels + 10;
    for (int i = 0; i < depth; ++i)
        relative += "d/";
    makeFile(dir, relative + "leaf", 7);

    ListingWalk walk;
    // Each folder entered adds one to levels, and each non-folder's size is added to the sum; with
    // depth folders of "d" and one 7-byte leaf, this gives 7 and depth.
    std::function<std::int64_t(FolderListing&, int&)> walkDown = [&](FolderListing& folder, int& levels) {
        std::int64_t sum = 0;
        for (Entry e; folder.next(e);) {
            if (e.kind == EntryKind::Folder) {
                FolderListing child(folder, e);
                EXPECT_TRUE(child.readable()) << child.path();
                ++levels;
                sum += walkDown(child, levels);
            } else {
                sum += folder.stat(e).value().size;
            }
        }
        return sum;
    };
    FolderListing root(walk, dir.path());
    int levels = 0;
    EXPECT_EQ(walkDown(root, levels), 7);
    EXPECT_EQ(levels, depth);
}

}  // namespace
}  // namespace sorvane::utilities
