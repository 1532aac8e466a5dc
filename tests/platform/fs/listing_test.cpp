/*
 * Tests the listing, sorting, pattern matching and tree-walking calls against real files in
 * temporary folders. Names are written to disk in UTF-8 and converted with fromUtf8 before they
 * are passed to listFolder, listFolderSorted or walkTree. Results are compared in that converted
 * form, and converted back with toUtf8 only for failure messages. The Walk fixture gives each test
 * a fresh root folder. Its walkNames helper records each visited entry as its path relative to the
 * root, followed by "@" and its depth.
 */
#include "platform/fs/listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::TempDir;

// Names code page 932 holds, and names it cannot: accented letters, Korean, an emoji, a
// private-use character and an invalid UTF-8 byte.
const std::vector<std::string> kUtf8Names = {
    "表ソ.txt", "ｶﾅ.txt", ".hidden", "café.txt", "한국어.txt", "😀.txt", "\xee\x80\x80.txt", "bad\xff.txt",
};

// Keys the entries by name so a test can look up a type directly; a repeated name would keep only
// its last type, which is why the count check uses the vector's size.
std::map<std::string, EntryType> byName(const std::vector<DirEntry>& entries) {
    std::map<std::string, EntryType> out;
    for (const DirEntry& e : entries)
        out[e.name] = e.type;
    return out;
}

TEST(Listing, EveryNameIsListedAndOpensAgain) {
    TempDir dir;
    for (const std::string& name : kUtf8Names)
        dir.write(name, "content of " + name);
    dir.mkdir("サブ");
    // The target is relative, so the link points at the sibling folder; it must still be reported
    // as Symlink, not as Directory.
    ASSERT_EQ(::symlink("サブ", dir.file("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);

    // Names are appended straight onto this path below, so it is relied on to end with a
    // delimiter.
    const std::string folder = fromUtf8(dir.path());
    const std::vector<DirEntry> entries = listFolder(folder);
    const auto types = byName(entries);
    // 8 written files plus the folder, the link and the FIFO make 11: no "." or "..", and no name
    // listed twice.
    EXPECT_EQ(entries.size(), kUtf8Names.size() + 3);
    for (const std::string& utf8 : kUtf8Names) {
        const std::string name = fromUtf8(utf8);
        ASSERT_TRUE(types.count(name)) << utf8;
        EXPECT_EQ(types.at(name), EntryType::File) << utf8;
        // Reading the file back through the listed name shows the conversion round-trips, even for
        // names code page 932 cannot hold and for the invalid byte.
        EXPECT_EQ(readFileBytes(folder + name), "content of " + utf8) << "listed name opens again: " << utf8;
    }
    EXPECT_EQ(types.at(ansi("表ソ.txt")), EntryType::File) << "Japanese names come as code page 932";
    EXPECT_EQ(types.at(ansi("サブ")), EntryType::Directory);
    EXPECT_EQ(types.at("link"), EntryType::Symlink);
    EXPECT_EQ(types.at("fifo"), EntryType::Other);
    EXPECT_FALSE(types.count(".") || types.count(".."));

    EXPECT_THROW(listFolder(folder + "missing"), SystemCallError);
    EXPECT_THROW(listFolder(""), SystemCallError) << "never the current folder by accident";
    // A path to a regular file is not a folder, so listing it fails as well.
    EXPECT_THROW(listFolder(folder + ansi("表ソ.txt")), SystemCallError);
}

TEST(Listing, SortedByNameIgnoresAsciiCaseOnly) {
    TempDir dir;
    for (const char* name : {"b", "D", "a", "C", "e", "H", "f", "g", "表", "ｱ"})
        dir.write(name, "");
    std::vector<std::string> names;
    for (const DirEntry& e : listFolderSorted(fromUtf8(dir.path())))
        names.push_back(e.name);
    const std::vector<std::string> expected = {
        "a", "b", "C", "D", "e", "f", "g", "H", ansi("表"), ansi("ｱ")};  // code order: 0x95 before 0xB1
    EXPECT_EQ(names, expected);

    // The second byte of a double-byte character may look like a letter: it is not folded.
    EXPECT_TRUE(nameLess("\x83\x41", "\x83\x61"));  // ア < ヂ
    // "B" folds to "b", which is greater than "a".
    EXPECT_FALSE(nameLess("B", "a"));
    // 'A' is 0x41 and 'a' is 0x61, so the unfolded bytes break the tie.
    EXPECT_TRUE(nameLess("A", "a")) << "equal without case: byte order decides";
}

TEST(Listing, PatternsIgnoreAsciiCase) {
    struct Case {
        std::string name;
        std::string pattern;
        bool match;
    };
    // "*.*" matches a name with no dot at all, "?" needs exactly one character, so the empty name
    // fails, and "*ab" against "abab" makes the star take "ab" and leave the rest.
    const Case cases[] = {
        {"list.zcsv", "*.zcsv", true},
        {"LIST.ZCSV", "*.zcsv", true},
        {"list.zcsv.bak", "*.zcsv", false},
        {"plugin.ESP", "*.esp", true},
        {"noext", "*.*", true},
        {"anything", "*", true},
        {"a.b.c", "*.c", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {ansi("a表c"), "a?c", true},  // one double-byte character is one "?"
        {ansi("表.txt"), ansi("表*"), true},
        {"\x83\x41", "\x83\x61", false},  // ア and ヂ differ only in an "ASCII letter" trail byte
        {"abab", "*ab", true},
        {"", "*", true},
        {"", "?", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.match) << toUtf8(c.name) << " ~ " << toUtf8(c.pattern);
    }
}

class Walk : public ::testing::Test {
protected:
    // Asserts that every walk completes; depth 1 is a direct child of the root.
    std::set<std::string> walkNames(const WalkOptions& options = {}) {
        std::set<std::string> seen;
        const WalkResult result = walkTree(
            root(),
            [&](const WalkEntry& e) {
                // Cutting root().size() bytes leaves the path relative to the root, e.g. "a/b@2".
                seen.insert(toUtf8(e.path.substr(root().size())) + "@" + std::to_string(e.depth));
                return WalkAction::Continue;
            },
            options);
        EXPECT_EQ(result, WalkResult::Completed);
        return seen;
    }
    std::string root() const { return fromUtf8(dir_.path()); }

    TempDir dir_;
};

TEST_F(Walk, VisitsEveryLevelAndNeverFollowsLinksToFolders) {
    dir_.write("a/b/c/deep.txt", "x");
    dir_.write("a/top.txt", "x");
    // If the walker followed this link, it would loop through "a" forever.
    ASSERT_EQ(::symlink("..", dir_.file("a/b/up").c_str()), 0);  // a loop
    ASSERT_EQ(::symlink(dir_.path().c_str(), dir_.file("a/root").c_str()), 0);
    // Both links are reported at their own depth, but nothing is listed under them.
    const std::set<std::string> all = walkNames();
    const std::set<std::string> expected = {"a@1",     "a/b@2",    "a/top.txt@2",     "a/root@2",
                                            "a/b/c@3", "a/b/up@3", "a/b/c/deep.txt@4"};
    EXPECT_EQ(all, expected);
}

TEST_F(Walk, DepthLimitSkipAndStop) {
    dir_.write("a/b/c/deep.txt", "x");
    dir_.write("z/other.txt", "x");
    WalkOptions two;
    two.maxDepth = 2;
    two.sorted = true;
    // With maxDepth 2, entries at depth 2 are still reported, but a/b is not entered, so a/b/c
    // never appears.
    EXPECT_EQ(walkNames(two), (std::set<std::string>{"a@1", "a/b@2", "z@1", "z/other.txt@2"}));

    std::vector<std::string> order;
    const WalkResult skipped = walkTree(
        root(),
        [&](const WalkEntry& e) {
            order.push_back(toUtf8(e.name));
            // Skipping "a" hides its whole subtree, yet the walk goes on to "z" and its contents.
            return e.name == "a" ? WalkAction::SkipFolder : WalkAction::Continue;
        },
        two);
    EXPECT_EQ(skipped, WalkResult::Completed);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "z", "other.txt"})) << "sorted, folder before contents";

    int visits = 0;
    // With default options, Stop on the first entry ends the walk at once and returns Stopped.
    const WalkResult stopped = walkTree(root(), [&](const WalkEntry&) {
        ++visits;
        return WalkAction::Stop;
    });
    EXPECT_EQ(stopped, WalkResult::Stopped);
    EXPECT_EQ(visits, 1);
}

TEST_F(Walk, RefusesAnEmptyRootAndReportsUnreadableFolders) {
    int visits = 0;
    const auto count = [&](const WalkEntry&) {
        ++visits;
        return WalkAction::Continue;
    };
    // An empty root is refused outright rather than read as the current folder.
    EXPECT_EQ(walkTree("", count), WalkResult::RootRefused);
    EXPECT_EQ(walkTree(root() + "missing", count), WalkResult::RootUnreadable);
    // dir_.write returns the new file's path; a file as root is unreadable, and no callback runs
    // for any of these roots.
    EXPECT_EQ(walkTree(fromUtf8(dir_.write("file.txt", "")), count), WalkResult::RootUnreadable);
    EXPECT_EQ(visits, 0);

    // A folder that goes away between being listed and being entered.
    dir_.mkdir("gone");
    std::vector<std::pair<std::string, int>> errors;
    WalkOptions options;
    options.onError = [&](const std::string& path, int err) { errors.emplace_back(path, err); };
    const auto removeIt = [&](const WalkEntry& e) {
        // A folder is reported before it is entered, so removing it here makes entering it fail
        // with ENOENT; the error goes to onError and the walk still completes.
        if (e.name == "gone") ::rmdir(toUtf8(e.path).c_str());
        return WalkAction::Continue;
    };
    EXPECT_EQ(walkTree(root(), removeIt, options), WalkResult::Completed);
    EXPECT_EQ(errors, (std::vector<std::pair<std::string, int>>{{root() + "gone", ENOENT}}));
}

}  // namespace
}  // namespace sorvane::platform
