#include "platform/shell/file_operation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

class FileOperationTest : public ::testing::Test {
protected:
    FileOperationTest() {
        root = dir.path().substr(0, dir.path().size() - 1);
        dir.write("src/a.txt", "alpha");
        dir.write("src/sub/inner.txt", "inner");
        dir.mkdir("dst");
    }

    // An asker that records what it was asked and answers from a queue (No when it runs out).
    FileOperation::Asker scripted(std::vector<ReplaceAnswer> answers) {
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
    EXPECT_EQ(copied.made, (std::vector<std::string>{p("dst/a.txt"), p("dst/sub")}));
    EXPECT_EQ(read("dst/sub/inner.txt"), "inner");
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
    EXPECT_EQ(read("links/a.txt"), "alpha");
}

TEST_F(FileOperationTest, AnEntryInTheWayIsAskedAboutAndOnlyReplacedOnYes) {
    dir.write("dst/a.txt", "old");
    // No: left alone, source kept.
    FileOpResult refused =
        FileOperation(scripted({ReplaceAnswer::No})).transfer(TransferKind::Move, {p("src/a.txt")}, p("dst"));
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
    EXPECT_EQ(asked, (std::vector<std::string>{p("dst/sub/"), p("dst/sub/inner.txt")}));
    EXPECT_EQ(read("dst/sub/keep.txt"), "keep");
    EXPECT_EQ(read("dst/sub/inner.txt"), "old inner");
    EXPECT_EQ(read("dst/sub/deeper/x.txt"), "x");
    // The refused entry stays in its folder, so the folder stays too.
    EXPECT_EQ(read("src/sub/inner.txt"), "inner");
    EXPECT_FALSE(directoryExists(p("src/sub/deeper")));
    // A file never replaces a folder, nor a folder a file.
    dir.mkdir("dst/a.txt");
    FileOpResult clash = FileOperation(scripted({ReplaceAnswer::Yes}))
                             .transfer(TransferKind::Copy, {p("src/a.txt")}, p("dst"));
    ASSERT_EQ(clash.failures.size(), 1u);
    EXPECT_EQ(clash.failures[0], (FileOpFailure{p("dst/a.txt"), EISDIR}));
}

// Records what a transfer reports and asks it to stop once `stopAfterFiles` files are done.
struct RecordingObserver final : TransferObserver {
    explicit RecordingObserver(std::int64_t stopAfter) : stopAfterFiles(stopAfter) {}
    void started(const TransferAmount& amount) override { total = amount; }
    void entry(const std::string& source) override { entries.push_back(source); }
    void progress(const TransferAmount& amount) override {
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
            EXPECT_EQ(result.made, std::vector<std::string>{p(into + "/many")});
        } else {
            EXPECT_EQ(read(into + "/a.txt"), "alpha");
            EXPECT_EQ(listFolder(p(into + "/many")).size(), 5u);
            EXPECT_EQ(read("src/a.txt"), "alpha");  // the source not begun stays
        }
        EXPECT_EQ(listFolder(p("src/many")).size(), 5u);
    }
}

TEST_F(FileOperationTest, AFolderIsNeverPutIntoItself) {
    dir.mkdir("src/sub/deep");
    for (const TransferKind kind : {TransferKind::Copy, TransferKind::Move}) {
        for (const std::string& target : {p("src/sub"), p("src/sub/deep")}) {
            FileOpResult result = FileOperation().transfer(kind, {p("src/sub")}, target);
            ASSERT_EQ(result.failures.size(), 1u) << target;
            EXPECT_EQ(result.failures[0], (FileOpFailure{p("src/sub"), kIntoItself}));
        }
    }
    // Also when the target is reached through a link.
    ASSERT_EQ(::symlink(p("src/sub/deep").c_str(), p("viaLink").c_str()), 0);
    EXPECT_EQ(FileOperation().transfer(TransferKind::Move, {p("src/sub")}, p("viaLink")).failures[0].error,
              kIntoItself);
    EXPECT_TRUE(directoryExists(p("src/sub/deep")));
    EXPECT_EQ(read("src/sub/inner.txt"), "inner");
    EXPECT_NE(failuresMessage(FileOperation().transfer(TransferKind::Copy, {p("src/sub")}, p("src/sub")))
                  .find(p("src/sub")),
              std::string::npos);
}

TEST_F(FileOperationTest, IntoItsOwnFolderACopyGetsANewNameAndAMoveDoesNothing) {
    FileOperation op;
    EXPECT_TRUE(op.transfer(TransferKind::Copy, {p("src/a.txt")}, p("src")).ok());
    EXPECT_TRUE(op.transfer(TransferKind::Copy, {p("src/a.txt")}, p("src")).ok());
    EXPECT_EQ(read("src/" + toUtf8(ansi("a - コピー.txt"))), "alpha");
    EXPECT_EQ(read("src/" + toUtf8(ansi("a - コピー (2).txt"))), "alpha");
    const FileOpResult moved = op.transfer(TransferKind::Move, {p("src/a.txt")}, p("src/"));
    EXPECT_TRUE(moved.ok());
    EXPECT_TRUE(moved.made.empty());
    EXPECT_EQ(read("src/a.txt"), "alpha");
}

TEST_F(FileOperationTest, LinksAreCopiedAsLinksAndFailuresNameTheirPaths) {
    ASSERT_EQ(::symlink(p("src/sub").c_str(), p("src/toSub").c_str()), 0);
    EXPECT_TRUE(FileOperation().transfer(TransferKind::Copy, {p("src/toSub")}, p("dst")).ok());
    const auto copied = fileInfo(p("dst/toSub"), FollowLinks::No);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(copied->type, EntryType::Symlink);

    ASSERT_EQ(::mkfifo(p("src/pipe").c_str(), 0600), 0);
    const FileOpResult result = FileOperation().transfer(
        TransferKind::Copy, {p("src/missing"), p("src/pipe"), p("src/a.txt")}, p("dst"));
    EXPECT_EQ(result.failures,
              (std::vector<FileOpFailure>{{p("src/missing"), ENOENT}, {p("src/pipe"), EINVAL}}));
    EXPECT_EQ(result.made, std::vector<std::string>{p("dst/a.txt")});
    const std::string message = failuresMessage(result);
    EXPECT_NE(message.find(p("src/missing")), std::string::npos);
    EXPECT_NE(message.find(p("src/pipe")), std::string::npos);
    // A target that is no folder fails as a whole.
    EXPECT_EQ(FileOperation().transfer(TransferKind::Copy, {p("src/a.txt")}, p("src/a.txt")).failures,
              (std::vector<FileOpFailure>{{p("src/a.txt"), ENOTDIR}}));
}

TEST_F(FileOperationTest, TrashRenameAndNewFolder) {
    const FileOpResult trashed = FileOperation::trash({p("src/a.txt"), p("src/gone")}, p("trash"));
    EXPECT_EQ(trashed.made, std::vector<std::string>{p("src/a.txt")});
    EXPECT_EQ(trashed.failures, (std::vector<FileOpFailure>{{p("src/gone"), ENOENT}}));
    EXPECT_EQ(read("trash/files/a.txt"), "alpha");
    EXPECT_NE(read("trash/info/a.txt.trashinfo").find("Path=" + p("src/a.txt")), std::string::npos);

    int error = 0;
    EXPECT_EQ(FileOperation::rename(p("src/sub"), "renamed", &error), p("src/renamed"));
    dir.mkdir("src/other");
    EXPECT_FALSE(FileOperation::rename(p("src/other"), "renamed", &error).has_value());
    EXPECT_EQ(error, EEXIST);
    EXPECT_FALSE(FileOperation::rename(p("src/other"), "a/b", &error).has_value());
    EXPECT_EQ(error, EINVAL);

    const std::string base = ansi("新しいフォルダー");
    EXPECT_EQ(FileOperation::newFolder(p("dst"), base, &error), p("dst") + "/" + base);
    EXPECT_EQ(FileOperation::newFolder(p("dst"), base, &error), p("dst") + "/" + base + " (2)");
    EXPECT_FALSE(FileOperation::newFolder(p("missing"), base, &error).has_value());
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace sorvane::platform
