/*
 * Tests FileOperation's transfer for Copy, Move, Link and Trash, plus its static rename and
 * newFolder, by checking the file system afterwards and the FileOpResult lists made, skipped,
 * kept, partial, unfinished, failures and the cancelled flag. An Asker callback answers when an
 * entry is in the way. A TransferObserver receives started, entry and progress calls and can ask
 * for a stop; the fixture and the two observer structs script or record these. Paths handed to
 * FileOperation are built with p() from root, while file contents are read back through TempDir.
 * Some tests run inside private mounts or as an unprivileged user through support helpers.
 */
#include "platform/shell/file_operation.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/volume.h"
#include "tests/platform/shell/private_mounts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {

// gtest calls this overload to print a FileOpFailure in a failed expectation, as its path and
// error number.
void PrintTo(const FileOpFailure& failure, std::ostream* out) {
    *out << "{" << toUtf8(failure.path) << ", " << failure.error << "}";
}

namespace {

class FileOperationTest : public ::testing::Test {
protected:
    FileOperationTest() {
        // root is dir.path() without its last character; p() puts a single '/' back between root
        // and the relative part.
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.write("src/a.txt", "alpha");
        dir.write("src/sub/inner.txt", "inner");
        dir.mkdir("dst");
    }

    // An asker that records what it was asked and answers from a queue (No when it runs out).
    FileOperation::Asker scripted(std::vector<ReplaceAnswer> answers) {
        // mutable lets each call pop from the lambda's own copy of the queue. A folder question is
        // recorded with a trailing '/', so tests can tell it from a file question on the same
        // path, as with dst/sub/ below.
        return [this, answers = std::move(answers)](const std::string& target, bool folder) mutable {
            asked.push_back(target + (folder ? "/" : ""));
            if (answers.empty()) return ReplaceAnswer::No;
            const ReplaceAnswer answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
    }
    std::string read(const std::string& relative) { return testing::readFile(dir.file(relative)); }
    std::string p(const std::string& relative) { return root + "/" + relative; }

    testing::TempDir dir;
    std::string root;
    std::vector<std::string> asked;
};

TEST_F(FileOperationTest, CopyMoveAndLinkIntoAnotherFolder) {
    FileOperation op;
    FileOpResult copied = op.transfer(TransferKind::Copy, {p("src/a.txt"), p("src/sub")}, p("dst"));
    EXPECT_TRUE(copied.ok());
    // made lists the new target paths in the order the sources were given.
    EXPECT_EQ(copied.made, (std::vector<std::string>{p("dst/a.txt"), p("dst/sub")}));
    EXPECT_EQ(read("dst/sub/inner.txt"), "inner");
    // A copy leaves its source as it was.
    EXPECT_EQ(read("src/a.txt"), "alpha");

    dir.mkdir("moved");
    EXPECT_TRUE(op.transfer(TransferKind::Move, {p("src/sub")}, p("moved")).ok());
    EXPECT_FALSE(directoryExists(p("src/sub")));
    EXPECT_EQ(read("moved/sub/inner.txt"), "inner");

    dir.mkdir("links");
    EXPECT_TRUE(op.transfer(TransferKind::Link, {p("src/a.txt")}, p("links")).ok());
    const auto link = fileInfo(p("links/a.txt"), FollowLinks::No);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->type, EntryType::Symlink);
    // Reading through the link reaches the source's contents.
    EXPECT_EQ(read("links/a.txt"), "alpha");
}

TEST_F(FileOperationTest, AnEntryInTheWayIsAskedAboutAndOnlyReplacedOnYes) {
    dir.write("dst/a.txt", "old");
    // No: left alone, source kept.
    FileOpResult refused =
        FileOperation(scripted({ReplaceAnswer::No})).transfer(TransferKind::Move, {p("src/a.txt")}, p("dst"));
    // The asker gets the target path in the way, not the source path.
    EXPECT_EQ(asked, std::vector<std::string>{p("dst/a.txt")});
    EXPECT_EQ(refused.skipped, std::vector<std::string>{p("src/a.txt")});
    EXPECT_TRUE(refused.failures.empty());
    EXPECT_EQ(read("dst/a.txt"), "old");
    EXPECT_EQ(read("src/a.txt"), "alpha");
    // Without an asker nothing is ever replaced.
    EXPECT_EQ(FileOperation().transfer(TransferKind::Copy, {p("src/a.txt")}, p("dst")).skipped.size(), 1u);
    EXPECT_EQ(read("dst/a.txt"), "old");
    // Cancel stops before the entries after it.
    dir.write("dst/b.txt", "old b");
    dir.write("src/b.txt", "new b");
    asked.clear();
    FileOpResult cancelled = FileOperation(scripted({ReplaceAnswer::Cancel}))
                                 .transfer(TransferKind::Copy, {p("src/a.txt"), p("src/b.txt")}, p("dst"));
    EXPECT_TRUE(cancelled.cancelled);
    // Cancel on a.txt means b.txt is never reached, so it is neither asked about nor copied.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(read("dst/b.txt"), "old b");
    // Yes to all: every later entry in the way is replaced without asking again.
    asked.clear();
    FileOpResult replaced = FileOperation(scripted({ReplaceAnswer::YesToAll}))
                                .transfer(TransferKind::Move, {p("src/a.txt"), p("src/b.txt")}, p("dst"));
    EXPECT_TRUE(replaced.ok());
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(read("dst/a.txt"), "alpha");
    EXPECT_EQ(read("dst/b.txt"), "new b");
    EXPECT_FALSE(fileExists(p("src/a.txt")));
    // No temporary entry is left behind.
    EXPECT_EQ(listFolder(p("dst")).size(), 2u);
}

TEST_F(FileOperationTest, AFolderInTheWayIsMergedEntryByEntry) {
    dir.write("dst/sub/inner.txt", "old inner");
    dir.write("dst/sub/keep.txt", "keep");
    dir.write("src/sub/deeper/x.txt", "x");
    FileOpResult result = FileOperation(scripted({ReplaceAnswer::Yes, ReplaceAnswer::No}))
                              .transfer(TransferKind::Move, {p("src/sub")}, p("dst"));
    // Merging asks first about the folder (Yes, so its entries are merged), then about each
    // clashing entry: inner.txt gets No. keep.txt exists only in the target and deeper only in the
    // source, so neither is asked about.
    EXPECT_EQ(asked, (std::vector<std::string>{p("dst/sub/"), p("dst/sub/inner.txt")}));
    EXPECT_EQ(read("dst/sub/keep.txt"), "keep");
    EXPECT_EQ(read("dst/sub/inner.txt"), "old inner");
    EXPECT_EQ(read("dst/sub/deeper/x.txt"), "x");
    // The refused entry stays in its folder, so the folder stays too.
    EXPECT_EQ(read("src/sub/inner.txt"), "inner");
    // deeper had no counterpart in the target, so it moved out whole.
    EXPECT_FALSE(directoryExists(p("src/sub/deeper")));
    // A file never replaces a folder, nor a folder a file.
    dir.mkdir("dst/a.txt");
    FileOpResult clash = FileOperation(scripted({ReplaceAnswer::Yes}))
                             .transfer(TransferKind::Copy, {p("src/a.txt")}, p("dst"));
    ASSERT_EQ(clash.failures.size(), 1u);
    // Even on Yes, a file meeting a folder fails with EISDIR, named by the target path.
    EXPECT_EQ(clash.failures[0], (FileOpFailure{p("dst/a.txt"), EISDIR}));
}

// Records what a transfer reports and asks it to stop once `stopAfterFiles` files are done.
struct RecordingObserver final : TransferObserver {
    // stopAfterFiles is compared with the last reported done count, so a stop is asked for at the
    // first check after that many files are through.
    explicit RecordingObserver(std::int64_t stopAfter) : stopAfterFiles(stopAfter) {}
    void started(const TransferAmount& amount) override { total = amount; }
    void entry(const std::string& source) override { entries.push_back(source); }
    void progress(const TransferAmount& amount) override {
        // grewOnly stays true only while every report has at least as many files and bytes as the
        // one before.
        grewOnly = grewOnly && amount.files >= done.files && amount.bytes >= done.bytes;
        done = amount;
    }
    bool stopRequested() override { return done.files >= stopAfterFiles; }

    std::int64_t stopAfterFiles;
    TransferAmount total;
    TransferAmount done;
    std::vector<std::string> entries;
    bool grewOnly = true;
};

TEST_F(FileOperationTest, ProgressIsCountedAndAStopInsideAFolderKeepsWhatIsDoneWhole) {
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"})
        dir.write(std::string("src/many/") + name, std::string(1000, name[0]));
    ASSERT_EQ(::symlink("1.txt", dir.file("src/many/link").c_str()), 0);

    // Through to the end: the whole amount is reported first and reached at the end.
    RecordingObserver all(1000);
    FileOperation op;
    op.setObserver(&all);
    EXPECT_TRUE(op.transfer(TransferKind::Copy, {p("src/a.txt"), p("src/many")}, p("dst")).ok());
    // Six files: a.txt, four 1000-byte files and the link. The bytes are 5 + 4 × 1000 = 4005, so
    // the link counts as a file but adds no bytes.
    EXPECT_EQ(all.total, (TransferAmount{6, 4005}));
    EXPECT_EQ(all.done, all.total);
    EXPECT_TRUE(all.grewOnly);
    EXPECT_EQ(all.entries, (std::vector<std::string>{p("src/a.txt"), p("src/many")}));

    // Stopped after two files of the folder: those two are whole, nothing else is begun, and a
    // move leaves its source where it was.
    for (const TransferKind kind : {TransferKind::Copy, TransferKind::Move}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const std::string into = kind == TransferKind::Copy ? "stopped-copy" : "stopped-move";
        dir.mkdir(into);
        // Copy order is many first: after two of its files the stop comes, so many is partial,
        // a.txt is unfinished, and nothing is whole enough to be in made.
        RecordingObserver two(2);
        FileOperation stopping;
        stopping.setObserver(&two);
        const FileOpResult result =
            kind == TransferKind::Copy
                ? stopping.transfer(kind, {p("src/many"), p("src/a.txt")}, p(into))
                // A move inside one file system renames: the stop comes between sources.
                : stopping.transfer(kind, {p("dst/a.txt"), p("dst/many"), p("src/a.txt")}, p(into));
        EXPECT_TRUE(result.cancelled);
        EXPECT_TRUE(result.failures.empty());
        if (kind == TransferKind::Copy) {
            const auto copied = listFolder(p(into + "/many"));
            ASSERT_EQ(copied.size(), 2u);
            for (const DirEntry& entry : copied)
                EXPECT_EQ(read(into + "/many/" + entry.name), read("src/many/" + entry.name));
            EXPECT_FALSE(fileExists(p(into + "/a.txt")));
            // The folder begun is told as done in part; the source not begun as not done.
            EXPECT_TRUE(result.made.empty());
            EXPECT_EQ(result.partial, std::vector<std::string>{p(into + "/many")});
            EXPECT_EQ(result.unfinished, std::vector<std::string>{p("src/a.txt")});
        } else {
            EXPECT_EQ(read(into + "/a.txt"), "alpha");
            EXPECT_EQ(listFolder(p(into + "/many")).size(), 5u);
            EXPECT_EQ(read("src/a.txt"), "alpha");  // the source not begun stays
        }
        // In both cases src/many keeps its four files and the link: the copy only read it, and the
        // move took dst/many.
        EXPECT_EQ(listFolder(p("src/many")).size(), 5u);
    }
}

TEST_F(FileOperationTest, AFolderIsNeverPutIntoItself) {
    dir.mkdir("src/sub/deep");
    for (const TransferKind kind : {TransferKind::Copy, TransferKind::Move}) {
        for (const std::string& target : {p("src/sub"), p("src/sub/deep")}) {
            FileOpResult result = FileOperation().transfer(kind, {p("src/sub")}, target);
            ASSERT_EQ(result.failures.size(), 1u) << target;
            // Whether the target is the source folder or lies below it, the one failure is named
            // by the source path.
            EXPECT_EQ(result.failures[0], (FileOpFailure{p("src/sub"), kIntoItself}));
        }
    }
    // Also when the target is reached through a link.
    ASSERT_EQ(::symlink(p("src/sub/deep").c_str(), p("viaLink").c_str()), 0);
    EXPECT_EQ(FileOperation().transfer(TransferKind::Move, {p("src/sub")}, p("viaLink")).failures[0].error,
              kIntoItself);
    // The refused move changed nothing in the source tree.
    EXPECT_TRUE(directoryExists(p("src/sub/deep")));
    EXPECT_EQ(read("src/sub/inner.txt"), "inner");
    // The message built from the result names the source folder.
    EXPECT_NE(resultMessage(FileOperation().transfer(TransferKind::Copy, {p("src/sub")}, p("src/sub")))
                  .find(p("src/sub")),
              std::string::npos);
}

TEST_F(FileOperationTest, IntoItsOwnFolderACopyGetsANewNameAndAMoveDoesNothing) {
    FileOperation op;
    // Copying into the source's own folder picks a new name. The second copy gets " (2)" because
    // the first name is taken.
    EXPECT_TRUE(op.transfer(TransferKind::Copy, {p("src/a.txt")}, p("src")).ok());
    EXPECT_TRUE(op.transfer(TransferKind::Copy, {p("src/a.txt")}, p("src")).ok());
    // The expected names go through ansi and come back through toUtf8 to match how read builds its
    // path.
    EXPECT_EQ(read("src/" + toUtf8(ansi("a - コピー.txt"))), "alpha");
    EXPECT_EQ(read("src/" + toUtf8(ansi("a - コピー (2).txt"))), "alpha");
    // A move into its own folder succeeds without making anything, even with a trailing '/' on the
    // target.
    const FileOpResult moved = op.transfer(TransferKind::Move, {p("src/a.txt")}, p("src/"));
    EXPECT_TRUE(moved.ok());
    EXPECT_TRUE(moved.made.empty());
    EXPECT_EQ(read("src/a.txt"), "alpha");
}

TEST_F(FileOperationTest, LinksAreCopiedAsLinksAndFailuresNameTheirPaths) {
    ASSERT_EQ(::symlink(p("src/sub").c_str(), p("src/toSub").c_str()), 0);
    // A link to a folder is copied as a link, not followed into the folder.
    EXPECT_TRUE(FileOperation().transfer(TransferKind::Copy, {p("src/toSub")}, p("dst")).ok());
    const auto copied = fileInfo(p("dst/toSub"), FollowLinks::No);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->type, EntryType::Symlink);

    ASSERT_EQ(::mkfifo(p("src/pipe").c_str(), 0600), 0);
    const FileOpResult result = FileOperation().transfer(
        TransferKind::Copy, {p("src/missing"), p("src/pipe"), p("src/a.txt")}, p("dst"));
    // Failures come in source order, each with its own error: ENOENT for the missing entry,
    // kSpecialEntry for the pipe. a.txt is still copied after them.
    EXPECT_EQ(result.failures,
              (std::vector<FileOpFailure>{{p("src/missing"), ENOENT}, {p("src/pipe"), kSpecialEntry}}));
    EXPECT_EQ(result.made, std::vector<std::string>{p("dst/a.txt")});
    const std::string message = resultMessage(result);
    EXPECT_NE(message.find(p("src/missing")), std::string::npos);
    EXPECT_NE(message.find(p("src/pipe")), std::string::npos);
    // A target that is no folder fails as a whole.
    EXPECT_EQ(FileOperation().transfer(TransferKind::Copy, {p("src/a.txt")}, p("src/a.txt")).failures,
              (std::vector<FileOpFailure>{{p("src/a.txt"), ENOTDIR}}));
}

TEST_F(FileOperationTest, TrashRenameAndNewFolder) {
    const FileOpResult trashed =
        FileOperation().transfer(TransferKind::Trash, {p("src/a.txt"), p("src/gone")}, p("trash"));
    // made lists the trashed source path; the missing entry fails with ENOENT instead.
    EXPECT_EQ(trashed.made, std::vector<std::string>{p("src/a.txt")});
    EXPECT_EQ(trashed.failures, (std::vector<FileOpFailure>{{p("src/gone"), ENOENT}}));
    EXPECT_EQ(read("trash/files/a.txt"), "alpha");
    EXPECT_NE(read("trash/info/a.txt.trashinfo").find("Path=" + p("src/a.txt")), std::string::npos);

    int error = 0;
    // rename keeps the folder and returns the new full path.
    EXPECT_EQ(FileOperation::rename(p("src/sub"), "renamed", &error), p("src/renamed"));
    dir.mkdir("src/other");
    EXPECT_FALSE(FileOperation::rename(p("src/other"), "renamed", &error).has_value());
    EXPECT_EQ(error, EEXIST);
    // A new name containing '/' is refused with EINVAL.
    EXPECT_FALSE(FileOperation::rename(p("src/other"), "a/b", &error).has_value());
    EXPECT_EQ(error, EINVAL);

    const std::string base = ansi("新しいフォルダー");
    EXPECT_EQ(FileOperation::newFolder(p("dst"), base, &error), p("dst") + "/" + base);
    // When the base name is taken, the next free name gets " (2)".
    EXPECT_EQ(FileOperation::newFolder(p("dst"), base, &error), p("dst") + "/" + base + " (2)");
    EXPECT_FALSE(FileOperation::newFolder(p("missing"), base, &error).has_value());
    EXPECT_EQ(error, ENOENT);
}

// Calls `hook` once each time another file is through: the test's hand in the copy loop.
struct FileHook final : TransferObserver {
    // progress may be called many times per file. The hook runs only when the file count changes,
    // with the new count.
    explicit FileHook(std::function<void(std::int64_t)> onFile) : hook(std::move(onFile)) {}
    void started(const TransferAmount&) override {}
    void entry(const std::string&) override {}
    void progress(const TransferAmount& done) override {
        if (done.files == files) return;
        files = done.files;
        hook(files);
    }
    bool stopRequested() override { return false; }

    std::function<void(std::int64_t)> hook;
    std::int64_t files = 0;
};

// Returns the permission bits, including set-ID and sticky bits, of the entry itself rather than a
// link's target, or 0 if lstat fails.
mode_t modeOf(const std::string& utf8Path) {
    struct stat st {};
    return ::lstat(utf8Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Sorted, so comparisons do not depend on the order the folder lists its entries.
std::vector<std::string> namesIn(const std::string& cp932Folder) {
    std::vector<std::string> names;
    for (const DirEntry& entry : listFolderSorted(cp932Folder))
        names.push_back(entry.name);
    return names;
}

TEST_F(FileOperationTest, AMoveAcrossVolumesLeavesWhatChangedMeanwhileWhereItWas) {
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"})
        dir.write(std::string("src/many/") + name, std::string("data of ") + name);
    dir.mkdir("other");
    const auto body = [&](testing::PrivateMounts& mounts) {
        std::unique_ptr<ScopedSecondVolume> standIn;
        // A tmpfs mount makes other a second volume. If that mount fails, ScopedSecondVolume is
        // used instead, so the move cannot be a rename.
        if (!mounts.tmpfs(p("other"))) standIn = std::make_unique<ScopedSecondVolume>(p("other"));
        // Once the second file is copied, the first one grows and a new file comes.
        FileHook hook([&](std::int64_t files) {
            if (files != 2) return;
            const int fd = ::open(dir.file("src/many/1.txt").c_str(), O_WRONLY | O_APPEND);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "+more", 5), 5);
            ::close(fd);
            dir.write("src/many/new.txt", "new");
        });
        FileOperation op;
        op.setObserver(&hook);
        const FileOpResult result = op.transfer(TransferKind::Move, {p("src/many")}, p("other"));

        EXPECT_TRUE(result.failures.empty());
        EXPECT_EQ(result.made, std::vector<std::string>{p("other/many")});
        // 1.txt changed after it was copied and new.txt came after the listing. Both are reported
        // as kept, in that order, while made still names the folder.
        EXPECT_EQ(result.kept, (std::vector<std::string>{p("src/many/1.txt"), p("src/many/new.txt")}));
        // Both stay in the source, whole; the target holds everything else and nothing twice.
        EXPECT_EQ(read("src/many/1.txt"), "data of 1.txt+more");
        EXPECT_EQ(read("src/many/new.txt"), "new");
        EXPECT_EQ(namesIn(p("src/many")), (std::vector<std::string>{"1.txt", "new.txt"}));
        EXPECT_EQ(namesIn(p("other/many")), (std::vector<std::string>{"2.txt", "3.txt", "4.txt", "5.txt"}));
        for (const char* name : {"2.txt", "3.txt", "4.txt", "5.txt"})
            EXPECT_EQ(read(std::string("other/many/") + name), std::string("data of ") + name);
        const std::string told = toUtf8(resultMessage(result));
        EXPECT_NE(told.find(p("src/many/new.txt")), std::string::npos) << told;
        EXPECT_NE(told.find("元の場所に残しました"), std::string::npos) << told;

        // A single file that grows is no more made in the target than it left the source.
        dir.write("src/one.txt", "one");
        // Runs on every new file count, so one.txt is rewritten after its copy has begun.
        FileHook grow([&](std::int64_t) { dir.write("src/one.txt", "one, longer"); });
        FileOperation single;
        single.setObserver(&grow);
        const FileOpResult one = single.transfer(TransferKind::Move, {p("src/one.txt")}, p("other"));
        EXPECT_TRUE(one.made.empty());
        // The source changed during its copy, so the target copy is gone and the source is
        // reported as kept.
        EXPECT_EQ(one.kept, std::vector<std::string>{p("src/one.txt")});
        EXPECT_FALSE(fileInfo(p("other/one.txt"), FollowLinks::No).has_value());

        // Unchanged, the same move takes everything and the folder with it.
        dir.mkdir("other/again");
        const FileOpResult moved =
            FileOperation().transfer(TransferKind::Move, {p("src/many")}, p("other/again"));
        EXPECT_TRUE(moved.ok());
        EXPECT_FALSE(directoryExists(p("src/many")));
        // The appended text from the first run is still in the file moved here.
        EXPECT_EQ(read("other/again/many/1.txt"), "data of 1.txt+more");
    };
    EXPECT_TRUE(testing::withPrivateMounts(body));
}

TEST_F(FileOperationTest, SpecialAndUnreadableEntriesAreNamedAndTheRestIsCopiedOrMoved) {
    dir.write("src/tree/a.txt", "a");
    dir.write("src/tree/secret.txt", "s");
    dir.write("src/tree/sub/b.txt", "b");
    ASSERT_EQ(::mkfifo(dir.file("src/tree/pipe").c_str(), 0600), 0);
    dir.write("locked/f.txt", "f");
    dir.mkdir("vol");
    // The body runs as an unprivileged user through runUnprivileged, so mode 0 on secret.txt
    // really denies reading, and mode 0555 on locked really denies removing entries from it.
    testing::handOver(dir.path());
    ASSERT_EQ(::chmod(dir.file("src/tree/secret.txt").c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0555), 0);
    const auto body = [&] {
        // Both failures are expected in this order: the pipe, then secret.txt.
        const std::vector<FileOpFailure> named{{p("src/tree/pipe"), kSpecialEntry},
                                               {p("src/tree/secret.txt"), EACCES}};
        const FileOpResult copied = FileOperation().transfer(TransferKind::Copy, {p("src/tree")}, p("dst"));
        EXPECT_EQ(copied.failures, named);
        EXPECT_EQ(copied.made, std::vector<std::string>{p("dst/tree")});
        EXPECT_EQ(namesIn(p("dst/tree")), (std::vector<std::string>{"a.txt", "sub"}));
        EXPECT_EQ(read("dst/tree/sub/b.txt"), "b");
        const std::string told = toUtf8(resultMessage(copied));
        for (const FileOpFailure& failure : named) {
            // Each failure appears in the message as its path, a newline, eight spaces and the
            // reason text from failureReason.
            EXPECT_NE(told.find(toUtf8(failure.path) + "\n        " + toUtf8(failureReason(failure.error))),
                      std::string::npos)
                << told;
        }

        // Moved across volumes: what could not be copied is all that stays.
        ScopedSecondVolume standIn(p("vol"));
        const FileOpResult moved = FileOperation().transfer(TransferKind::Move, {p("src/tree")}, p("vol"));
        EXPECT_EQ(moved.failures, named);
        // Entries that failed are reported only as failures, not also as kept.
        EXPECT_TRUE(moved.kept.empty());
        EXPECT_EQ(namesIn(p("src/tree")), (std::vector<std::string>{"pipe", "secret.txt"}));
        EXPECT_EQ(namesIn(p("vol/tree")), (std::vector<std::string>{"a.txt", "sub"}));
        EXPECT_EQ(read("vol/tree/sub/b.txt"), "b");

        // Out of a folder the user may not change nothing moves, and nothing is copied first.
        struct stat before {};
        ASSERT_EQ(::stat(dir.file("vol").c_str(), &before), 0);
        const FileOpResult refused =
            FileOperation().transfer(TransferKind::Move, {p("locked/f.txt")}, p("vol"));
        EXPECT_EQ(refused.failures, (std::vector<FileOpFailure>{{p("locked/f.txt"), EACCES}}));
        struct stat after {};
        ASSERT_EQ(::stat(dir.file("vol").c_str(), &after), 0);
        // An unchanged modification time on vol shows the move failed before anything was written
        // into the target.
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "the target folder was written to";
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    };
    EXPECT_TRUE(testing::runUnprivileged(body));
    ::chmod(dir.file("src/tree/secret.txt").c_str(), 0600);
    ::chmod(dir.file("locked").c_str(), 0755);
}

TEST_F(FileOperationTest, ASparseFileKeepsItsHoles) {
    // A 64 MiB file that is all hole except one 4096-byte block written at its middle.
    constexpr off_t kSize = 64 << 20;
    const std::string block(4096, 'x');
    const std::string source = dir.file("src/sparse.bin");
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    ASSERT_EQ(::pwrite(fd, block.data(), block.size(), kSize / 2), static_cast<ssize_t>(block.size()));
    ::close(fd);
    struct stat before {};
    ASSERT_EQ(::stat(source.c_str(), &before), 0);
    // If the source already takes more than 64 KiB, this file system does not keep holes, so there
    // is nothing to test.
    if (before.st_blocks * 512 > 64 * 1024) GTEST_SKIP() << "the test folder's file system fills holes";

    ASSERT_TRUE(FileOperation().transfer(TransferKind::Copy, {p("src/sparse.bin")}, p("dst")).ok());
    struct stat after {};
    ASSERT_EQ(::stat(dir.file("dst/sparse.bin").c_str(), &after), 0);
    EXPECT_EQ(after.st_size, kSize);
    // Within one block of the source's allocation for its one data extent.
    EXPECT_LE(after.st_blocks, before.st_blocks + 4096 / 512) << before.st_blocks << " blocks in the source";
    // Every byte is compared too: zeros everywhere except the block at kSize / 2.
    std::string expected(kSize, '\0');
    expected.replace(kSize / 2, block.size(), block);
    EXPECT_TRUE(read("dst/sparse.bin") == expected);
}

TEST_F(FileOperationTest, AStoppedCopyLeavesItsFoldersWithTheirModesAndSaysWhatIsDone) {
    for (const char* name : {"1.txt", "2.txt", "3.txt"})
        dir.write(std::string("src/locked/inner/") + name, name);
    dir.write("src/locked/z.txt", "z");
    // inner is set to 0500 and locked to 0750, so their copies can be checked for the same modes.
    ASSERT_EQ(::chmod(dir.file("src/locked/inner").c_str(), 0500), 0);
    ASSERT_EQ(::chmod(dir.file("src/locked").c_str(), 0750), 0);
    RecordingObserver one(1);
    FileOperation op;
    op.setObserver(&one);
    // The stop comes after one file inside locked, so a.txt is never begun.
    const FileOpResult result = op.transfer(TransferKind::Copy, {p("src/locked"), p("src/a.txt")}, p("dst"));
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.made.empty());
    EXPECT_EQ(result.partial, std::vector<std::string>{p("dst/locked")});
    EXPECT_EQ(result.unfinished, std::vector<std::string>{p("src/a.txt")});
    // The stopped copy still gives its folders the source's modes, including inner's missing write
    // bit.
    EXPECT_EQ(modeOf(dir.file("dst/locked")), 0750u);
    EXPECT_EQ(modeOf(dir.file("dst/locked/inner")), 0500u);
    EXPECT_EQ(read("dst/locked/inner/1.txt"), "1.txt");
    const std::string told = toUtf8(resultMessage(result));
    // The message says the copy was stopped, names the partly copied folder and names the source
    // not begun.
    EXPECT_NE(told.find("中止しました。"), std::string::npos) << told;
    EXPECT_NE(told.find(p("dst/locked")), std::string::npos) << told;
    EXPECT_NE(told.find(p("src/a.txt")), std::string::npos) << told;
    // Both inner folders lack write permission, so it is given back here.
    for (const char* folder : {"src/locked/inner", "dst/locked/inner"})
        ::chmod(dir.file(folder).c_str(), 0700);
}

// A copy belongs to whoever makes it and hands on no one else's set-ID rights; a move across
// volumes keeps owner, group and mode, as mv does. As root the program is another user's; as an
// ordinary user it is one's own, and the copy keeps every bit.
TEST_F(FileOperationTest, ACopyIsItsMakersAndAMoveKeepsTheOwner) {
    const std::string tool = dir.write("src/bin/tool", "#!/bin/sh\n");
    ASSERT_EQ(::symlink("tool", dir.file("src/bin/link").c_str()), 0);
    testing::handOver(dir.file("src/bin"));
    const bool root = testing::runningAsRoot();
    // As root, handOver gives src/bin to kUnprivilegedId, so a move must keep that owner and
    // group. Otherwise the current user owns everything.
    const uid_t owner = root ? testing::kUnprivilegedId : ::geteuid();
    const gid_t group = root ? testing::kUnprivilegedId : ::getegid();
    ASSERT_EQ(::chmod(tool.c_str(), 06755), 0);
    ASSERT_EQ(modeOf(tool), 06755u);

    ASSERT_TRUE(FileOperation().transfer(TransferKind::Copy, {p("src/bin/tool")}, p("dst")).ok());
    struct stat copied {};
    ASSERT_EQ(::stat(dir.file("dst/tool").c_str(), &copied), 0);
    EXPECT_EQ(copied.st_uid, ::geteuid());
    // As root, the copy drops the set-user-ID and set-group-ID bits, so 06755 becomes 0755.
    EXPECT_EQ(copied.st_mode & 07777, root ? 0755u : 06755u);

    dir.mkdir("other");
    const auto body = [&](testing::PrivateMounts& mounts) {
        std::unique_ptr<ScopedSecondVolume> standIn;
        if (!mounts.tmpfs(p("other"))) standIn = std::make_unique<ScopedSecondVolume>(p("other"));
        const FileOpResult moved = FileOperation().transfer(TransferKind::Move, {p("src/bin")}, p("other"));
        ASSERT_TRUE(moved.ok()) << toUtf8(resultMessage(moved));
        ASSERT_FALSE(directoryExists(p("src/bin")));
        for (const char* entry : {"other/bin", "other/bin/tool", "other/bin/link"}) {
            struct stat st {};
            // lstat checks the link itself, so its owner must be kept too.
            ASSERT_EQ(::lstat(dir.file(entry).c_str(), &st), 0) << entry;
            EXPECT_EQ(st.st_uid, owner) << entry;
            EXPECT_EQ(st.st_gid, group) << entry;
        }
        // A move keeps the set-ID bits that a copy by root drops.
        EXPECT_EQ(modeOf(dir.file("other/bin/tool")), 06755u);
    };
    EXPECT_TRUE(testing::withPrivateMounts(body));
}

TEST_F(FileOperationTest, AFolderMetInsideItsOwnCopyIsIntoItselfAlsoThroughABindMount) {
    dir.write("src/sub/deep/x.txt", "x");
    // The copy itself sees its target folder come up in the source.
    const TreeTransfer direct = copyTree(p("src/sub"), p("src/sub/deep/copy"));
    EXPECT_EQ(direct.failure, kIntoItself);
    EXPECT_FALSE(fileInfo(p("src/sub/deep/copy"), FollowLinks::No).has_value());

    dir.mkdir("view");
    const auto body = [&](testing::PrivateMounts& mounts) {
        // "view" shows src/sub/deep: no path leads from it into src, only the folder's identity.
        if (!mounts.bind(dir.file("src/sub/deep"), dir.file("view"))) return;
        for (const TransferKind kind : {TransferKind::Copy, TransferKind::Move}) {
            const FileOpResult result = FileOperation().transfer(kind, {p("src/sub")}, p("view"));
            // Both kinds fail the same way, and view still holds only x.txt.
            EXPECT_EQ(result.failures, (std::vector<FileOpFailure>{{p("src/sub"), kIntoItself}}));
            EXPECT_EQ(namesIn(p("view")), std::vector<std::string>{"x.txt"});
            EXPECT_EQ(read("src/sub/deep/x.txt"), "x");
            EXPECT_EQ(read("src/sub/inner.txt"), "inner");
        }
    };
    EXPECT_TRUE(testing::withPrivateMounts(body));
}

}  // namespace
}  // namespace sorvane::platform
