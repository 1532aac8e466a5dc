/*
 * Tests the file layer against a real temporary folder. Paths go in as code page 932 (at()
 * converts the UTF-8 test names) and names come back the same way. Covered are existence checks,
 * folder creation and removal, metadata, whole-file reads and writes, failure reasons and
 * messages, and appended lines and log lines. The atomic-replace tests check that mode, links and
 * the old content survive injected write faults, a file-size limit and stale temporaries. The last
 * test checks that AskingThread stops for good once a question fails to come back.
 */
#include "platform/fs/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/write_faults.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::readFile;
using sorvane::testing::TempDir;

class Files : public ::testing::Test {
protected:
    // Builds the absolute path from a UTF-8 name under the temporary folder, in the code page 932
    // form the API takes.
    std::string at(const std::string& utf8Relative) const { return fromUtf8(dir_.file(utf8Relative)); }
    // Names in the folder, sorted (UTF-8).
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        // Names are converted back to UTF-8 and then sorted again, because UTF-8 byte order
        // differs from code page 932 order.
        for (const DirEntry& e : listFolderSorted(fromUtf8(dir_.path())))
            out.push_back(toUtf8(e.name));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Returns the errno carried by the IoError fn throws, or 0 when it throws nothing; other
    // exceptions pass through.
    int errnoOf(void (*fn)(const std::string&), const std::string& path) {
        try {
            fn(path);
        } catch (const IoError& e) {
            return e.errnoValue();
        }
        return 0;
    }

    TempDir dir_;
};

TEST_F(Files, ExistenceChecksTellFilesFromFolders) {
    dir_.write("表ソ.txt", "x");
    dir_.mkdir("フォルダ");
    ASSERT_EQ(::symlink("表ソ.txt", dir_.file("link-file").c_str()), 0);
    ASSERT_EQ(::symlink("フォルダ", dir_.file("link-dir").c_str()), 0);
    ASSERT_EQ(::symlink("missing", dir_.file("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);

    struct Case {
        std::string path;
        bool file;
        bool folder;
    };
    // Links are followed, and a FIFO counts as a file, not a folder. A trailing slash still names
    // a folder, while a dangling link and the empty path are neither.
    const Case cases[] = {
        {at("表ソ.txt"), true, false},  {at("フォルダ"), false, true}, {at("フォルダ/"), false, true},
        {at("link-file"), true, false}, {at("link-dir"), false, true}, {at("dangling"), false, false},
        {at("fifo"), true, false},      {at("missing"), false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fileExists(c.path), c.file) << toUtf8(c.path);
        EXPECT_EQ(directoryExists(c.path), c.folder) << toUtf8(c.path);
    }
}

TEST_F(Files, ExistenceChecksTakeDataPathsOnlyWhenAsked) {
    dir_.write("sub/f.txt", "x");
    const std::string windows = fromUtf8(dir_.path()) + "sub\\f.txt";
    // By default a backslash is part of a name; only PathSpelling::FromData reads it as a
    // separator.
    EXPECT_FALSE(fileExists(windows));
    EXPECT_TRUE(fileExists(windows, PathSpelling::FromData));
    EXPECT_TRUE(directoryExists(fromUtf8(dir_.path()) + "sub\\", PathSpelling::FromData));
}

TEST_F(Files, FoldersAreMadeOneLevelAndRemovedOnlyWhenEmpty) {
    // createDir makes one level only and leaves errno set on failure: ENOENT for a missing parent,
    // EEXIST for an existing folder.
    EXPECT_FALSE(createDir(at("親/子")));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_TRUE(createDir(at("親")));
    EXPECT_FALSE(createDir(at("親")));
    EXPECT_EQ(errno, EEXIST);
    ASSERT_TRUE(createDir(at("親/子")));
    // removeEmptyDir refuses while the folder still holds its child.
    EXPECT_FALSE(removeEmptyDir(at("親")));
    EXPECT_TRUE(directoryExists(at("親/子")));
    EXPECT_FALSE(deleteFile(at("親/子"))) << "deleteFile never removes a folder";
    EXPECT_TRUE(removeEmptyDir(at("親/子")));
    EXPECT_TRUE(removeEmptyDir(at("親")));
    EXPECT_FALSE(createDir(""));
}

TEST_F(Files, DeletingALinkKeepsItsTarget) {
    dir_.write("target.txt", "kept");
    ASSERT_EQ(::symlink("target.txt", dir_.file("link").c_str()), 0);
    // The link itself goes, and its target keeps its content; a second delete fails because
    // nothing is left.
    EXPECT_TRUE(deleteFile(at("link")));
    EXPECT_FALSE(fileInfo(at("link"), FollowLinks::No).has_value());
    EXPECT_EQ(readFile(dir_.file("target.txt")), "kept");
    EXPECT_FALSE(deleteFile(at("link")));
}

TEST_F(Files, CurrentFolderIsSetAndReadWithJapaneseNames) {
    const std::string saved = currentFolder();
    ASSERT_FALSE(saved.empty());
    dir_.mkdir("作業");
    ASSERT_TRUE(setCurrentFolder(at("作業")));
    const std::string now = currentFolder();
    // The old folder is restored before anything is checked, so later checks and tests run from
    // where they started.
    EXPECT_TRUE(setCurrentFolder(saved));
    // Only the tail is compared, the part the test names itself.
    EXPECT_EQ(now.substr(now.size() - ansi("/作業").size()), ansi("/作業"));
    EXPECT_FALSE(setCurrentFolder(at("missing")));
    EXPECT_FALSE(setCurrentFolder(""));
    EXPECT_EQ(currentFolder(), saved);
}

TEST_F(Files, MetadataGivesLargeSizesLocalTimeAndAttributes) {
    const std::string big = dir_.write("big.bin", "");
    // Five billion is past 32 bits, so the reported size proves no truncation.
    ASSERT_EQ(::truncate(big.c_str(), 5'000'000'000LL), 0);  // sparse: costs no space
    auto info = fileInfo(fromUtf8(big));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->size, 5'000'000'000LL);
    EXPECT_EQ(info->type, EntryType::File);

    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 12;
    local.tm_min = 34;
    local.tm_sec = 56;
    // With tm_isdst at -1, mktime decides on daylight saving itself, so the local fields come back
    // as set.
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), times, 0), 0);
    ASSERT_EQ(::chmod(big.c_str(), 0444), 0);
    info = fileInfo(fromUtf8(big));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mtime, times[1].tv_sec);
    int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
    DecodeDate(info->modified, y, m, d);
    DecodeTime(info->modified, h, n, s, ms);
    // tm_mon counts from 0, so the 2 set above is decoded as month 3.
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s}), (std::vector<int>{2024, 3, 5, 12, 34, 56}));
    // writable follows the write bits of the mode; hidden comes from the leading dot of the name.
    EXPECT_FALSE(info->writable) << "no write bit: read-only";
    EXPECT_FALSE(info->hidden);

    dir_.write(".hidden", "");
    ASSERT_EQ(::chmod(dir_.file(".hidden").c_str(), 0644), 0);
    info = fileInfo(at(".hidden"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->writable);
    EXPECT_TRUE(info->hidden);
    EXPECT_EQ(info->mode, 0644u);

    ASSERT_EQ(::symlink("big.bin", dir_.file("link").c_str()), 0);
    EXPECT_EQ(fileInfo(at("link"), FollowLinks::No)->type, EntryType::Symlink);
    EXPECT_EQ(fileInfo(at("link"), FollowLinks::Yes)->type, EntryType::File);
    EXPECT_FALSE(fileInfo(at("missing")));
    EXPECT_FALSE(fileInfo(""));
}

TEST_F(Files, DiskSpaceOfAFolder) {
    const auto space = diskSpace(fromUtf8(dir_.path()));
    ASSERT_TRUE(space);
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->free, space->total);
    // A missing folder or an empty path gives no figures rather than zeros.
    EXPECT_FALSE(diskSpace(at("missing/")));
    EXPECT_FALSE(diskSpace(""));
}

TEST_F(Files, WholeFilesAreReadAndWrittenAsBytes) {
    // The bytes include NUL, CR LF, 0x5C and 0xFF to show that nothing is translated; the length
    // is given because of the embedded NUL.
    const std::string bytes("\x82\xa0\r\n\0\x5c\xff end", 10);
    const std::string path = at("データ.bin");
    writeFileBytes(path, bytes);
    EXPECT_EQ(readFileBytes(path), bytes);
    writeFileBytes(path, "short");
    EXPECT_EQ(readFileBytes(path), "short") << "a shorter write truncates";
    writeFileBytes(path, "");
    EXPECT_EQ(readFileBytes(path), "");
}

TEST_F(Files, ReadsRefuseFifosFoldersAndMissingFilesWithoutBlocking) {
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    dir_.mkdir("folder");
    const auto read = [](const std::string& p) { (void)readFileBytes(p); };
    const auto write = [](const std::string& p) { writeFileBytes(p, "x"); };
    // Neither blocks waiting for the other end (a hang here ends in the test's time-out).
    EXPECT_EQ(errnoOf(read, at("fifo")), EINVAL);
    // Both a read and a write must return EINVAL at once, rather than wait on the pipe for a
    // partner.
    EXPECT_EQ(errnoOf(write, at("fifo")), EINVAL) << "a FIFO is never replaced by a file";
    EXPECT_EQ(errnoOf(read, at("folder")), EISDIR);
    EXPECT_EQ(errnoOf(read, at("missing")), ENOENT);
    EXPECT_EQ(errnoOf(write, at("missing/x")), ENOENT);
}

// Why a path names no file to read, and what a failure on it says: told as the entry shows it,
// not as the bare error number would (a link whose target is gone is no missing file; a folder the
// kernel's own file system will not make is not "not found").
TEST_F(Files, AFailureOnAnEntryGivesTheReasonTheEntryShows) {
    ASSERT_EQ(::mkfifo(dir_.file("fifo").c_str(), 0600), 0);
    dir_.mkdir("folder");
    dir_.write("file", "x");
    ASSERT_EQ(::symlink(dir_.file("gone").c_str(), dir_.file("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("/dev/zero", dir_.file("zero").c_str()), 0);
    const struct {
        const char* name;
        // Reasons are compared as UTF-8 text.
        const char* reason;  // "" for a file that can be read
    } entries[] = {
        {"file", ""},
        {"missing", "見つかりません。"},
        {"dangling", "リンク先が見つかりません。"},
        {"folder", "ファイルではなくフォルダです。"},
        {"fifo", "この種類の項目は扱えません（パイプや装置など）。"},
        {"zero", "この種類の項目は扱えません（パイプや装置など）。"},
        {"file/below", "フォルダではありません（途中にファイルがあります）。"},
    };
    for (const auto& e : entries)
        EXPECT_EQ(toUtf8(notAFileReason(at(e.name))), e.reason) << e.name;
    // An empty path gets the same reason as a missing file.
    EXPECT_EQ(toUtf8(notAFileReason("")), "見つかりません。");

    // ioFailure combines the action on the object with the reason the entry shows, joined by CR
    // LF.
    const auto messageOf = [](Failure failure, const std::string& object, int error) {
        return toUtf8(ioFailure(failure, object, error).message());
    };
    EXPECT_EQ(messageOf(Failure::OpenFile, at("dangling"), ENOENT),
              "ファイル「" + dir_.file("dangling") + "」を開けません。\r\nリンク先が見つかりません。");
    EXPECT_EQ(messageOf(Failure::OpenFile, at("missing"), ENOENT),
              "ファイル「" + dir_.file("missing") + "」を開けません。\r\n見つかりません。");
    // /proc takes no folder of ours: the system says ENOENT, though /proc is there.
    ASSERT_NE(::mkdir("/proc/sorvane-reason-test", 0700), 0);
    ASSERT_EQ(errno, ENOENT);
    EXPECT_EQ(
        messageOf(Failure::CreateFolder, "/proc/sorvane-reason-test/", ENOENT),
        "フォルダ「/proc/sorvane-reason-test/」を作成できません。\r\nこの場所にはフォルダを作成できません。");
    EXPECT_EQ(messageOf(Failure::CreateFolder, at("missing/below"), ENOENT),
              "フォルダ「" + dir_.file("missing/below") + "」を作成できません。\r\n見つかりません。");
    // An error number the table did not know: a closed descriptor.
    EXPECT_EQ(toUtf8(errorReason(EBADF)), "開かれていません（閉じられているか、読み書きの向きが違います）。");
    // A program is found on the search path, not beside the current folder: its ENOENT stays.
    EXPECT_EQ(messageOf(Failure::StartProgram, at("dangling"), ENOENT),
              "プログラム「" + dir_.file("dangling") + "」を起動できません。\r\n見つかりません。");
}

// appendLine adds CR LF by default. When the file does not end with a line break, one is added
// first; an ending LF or CR counts as a break and is kept as it is. Worked: "old" becomes
// "old\r\nnew\r\n".
TEST_F(Files, AppendedLineStartsALineOfItsOwn) {
    struct Case {
        const char* before;  // nullptr: no file yet
        const char* after;
    };
    const Case cases[] = {
        {nullptr, "new\r\n"},          {"", "new\r\n"},           {"old", "old\r\nnew\r\n"},
        {"old\r\n", "old\r\nnew\r\n"}, {"old\n", "old\nnew\r\n"}, {"old\r", "old\rnew\r\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string name = "append" + std::to_string(i++) + ".txt";
        if (c.before) dir_.write(name, c.before);
        appendLine(at(name), "new");
        EXPECT_EQ(readFile(dir_.file(name)), c.after) << (c.before ? c.before : "(none)");
    }
    // The third argument sets the line break, and a missing file is created.
    appendLine(at("lf.txt"), "a", "\n");
    appendLine(at("lf.txt"), "b", "\n");
    EXPECT_EQ(readFile(dir_.file("lf.txt")), "a\nb\n");
}

// Four threads write 200 lines each of 3000 equal letters, and each line gains CR LF, making a
// 3002-byte record. The file must hold exactly 2,401,600 bytes, and each record must be one letter
// run followed by its break.
TEST_F(Files, LogLinesFromManyWritersNeverInterleave) {
    const std::string log = at("zilog.log");
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            const std::string line(3000, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                EXPECT_TRUE(appendLogLine(log, line));
        });
    }
    for (std::thread& w : writers)
        w.join();
    const std::string text = readFileBytes(log);
    ASSERT_EQ(text.size(), static_cast<std::size_t>(kThreads * kLines * 3002));
    for (std::size_t pos = 0; pos < text.size(); pos += 3002) {
        // The first byte unlike the record's letter must fall exactly at the CR LF.
        ASSERT_EQ(text.find_first_not_of(text[pos], pos), pos + 3000) << "at " << pos;
        ASSERT_EQ(text.compare(pos + 3000, 2, "\r\n"), 0);
    }
    // A missing folder makes appendLogLine return false rather than throw.
    EXPECT_FALSE(appendLogLine(at("missing/zilog.log"), "x"));
}

TEST_F(Files, AtomicReplaceKeepsModeAndLinksAndLeavesNoTemporaryFile) {
    const std::string file = dir_.write("設定.ini", "old content that is longer");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    replaceFileAtomically(at("設定.ini"), "new");
    EXPECT_EQ(readFile(file), "new");
    // The replaced file keeps mode 0640.
    EXPECT_EQ(fileInfo(at("設定.ini"))->mode, 0640u);

    ASSERT_EQ(::symlink("設定.ini", dir_.file("link.ini").c_str()), 0);
    replaceFileAtomically(at("link.ini"), "through the link");
    // Writing through a link replaces the target's content and leaves the link a link.
    EXPECT_EQ(fileInfo(at("link.ini"), FollowLinks::No)->type, EntryType::Symlink);
    EXPECT_EQ(readFile(file), "through the link");

    replaceFileAtomically(at("fresh.ini"), "first");
    EXPECT_EQ(readFile(dir_.file("fresh.ini")), "first");

    dir_.mkdir("folder");
    EXPECT_THROW(replaceFileAtomically(at("folder"), "x"), IoError);
    EXPECT_THROW(replaceFileAtomically(at("missing/x.ini"), "x"), IoError);

    // The folder listing shows that no temporary file is left behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"folder", "fresh.ini", "link.ini", "設定.ini"}));

    // A read-only file is not replaced behind its back, though its folder allows a rename.
    const std::string locked = dir_.write("locked.zust", "keep");
    sorvane::testing::handOver(dir_.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    // Run without root rights, so that the 0444 mode is actually enforced.
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        EXPECT_EQ(
            errnoOf([](const std::string& path) { replaceFileAtomically(path, "x"); }, at("locked.zust")),
            EACCES);
        EXPECT_EQ(readFile(locked), "keep");
        EXPECT_EQ(names(),
                  (std::vector<std::string>{"folder", "fresh.ini", "link.ini", "locked.zust", "設定.ini"}));
    }));
}

// A disk that fills up while the new content is written: the old file stays byte for byte, the
// failure is reported with its errno, and no temporary file is left beside it.
TEST_F(Files, WriteFaultsKeepTheOldFileWhole) {
    // The old content mixes double-byte codes, CR LF and a long run, so that "byte for byte" is
    // checked beyond plain ASCII.
    const std::string old = std::string("old\x87\x40\xED\x40\r\n", 9) + std::string(5000, 'o') + "\r\n";
    const std::string bigger(20000, 'n');
    struct Case {
        const char* name;
        WriteFault fault;
        int error;
    };
    // The first WriteFault field is the number of bytes written before the error and the second is
    // its errno. The default bytesBeforeError never fails a write, so the last case fails only at
    // the flush, with EIO.
    const Case cases[] = {
        {"no space at the first byte", {0, ENOSPC}, ENOSPC},
        {"no space after short writes", {4096, ENOSPC, 1000}, ENOSPC},
        {"file too large mid-way", {12345, EFBIG, 7000}, EFBIG},
        {"flush to the disk fails", {WriteFault{}.bytesBeforeError, ENOSPC, 512, EIO}, EIO},
    };
    const std::string file = dir_.write("文書.zust", old);
    const std::string target = at("文書.zust");
    using Writer = void (*)(const std::string&, const std::string&);
    const std::pair<const char*, Writer> writers[] = {
        {"replace",
         [](const std::string& path, const std::string& bytes) { replaceFileAtomically(path, bytes); }},
        {"append", [](const std::string& path, const std::string& bytes) { appendLine(path, bytes); }},
        {"write", [](const std::string& path, const std::string& bytes) { writeFileBytes(path, bytes); }},
    };
    // Every writer meets every fault, and after each one the file must still hold the old bytes
    // and stand alone in the folder.
    for (const auto& [writerName, writer] : writers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(writerName) + ": " + c.name);
            int error = 0;
            {
                // The fault lasts only for this block, so the readFile below reads normally.
                const ScopedWriteFault fault(c.fault);
                try {
                    writer(target, bigger);
                } catch (const IoError& e) {
                    error = e.errnoValue();
                    // The error message must name the file.
                    EXPECT_NE(e.message().find(target), std::string::npos);
                }
            }
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(readFile(file), old);
            EXPECT_EQ(names(), std::vector<std::string>{"文書.zust"});
        }
    }
    // Short writes alone are no failure.
    {
        // With only short writes, replaceFileAtomically completes and the new content lands in
        // full.
        const ScopedWriteFault shortWrites({WriteFault{}.bytesBeforeError, ENOSPC, 3});
        replaceFileAtomically(target, bigger);
    }
    EXPECT_EQ(readFile(file), bigger);
}

// The file-size limit: the kernel's signal would end the program and leave the temporary file;
// the writer reports EFBIG instead and cleans up. Run in a child, whose limit binds only itself.
TEST_F(Files, FileSizeLimitIsAnErrorAndLeavesNoTemporary) {
    const std::string file = dir_.write("settings.ini", "[a]\r\nkey=old\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{4096, 4096};
        // Exit codes 10 and 11 tell a failed setup from a wrong errno. _exit skips the exit
        // handlers the child inherited from the test process.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        int error = 0;
        try {
            replaceFileAtomically(fromUtf8(file), std::string(100000, 'x'));
        } catch (const IoError& e) {
            error = e.errnoValue();
        }
        ::_exit(error == EFBIG ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(file), "[a]\r\nkey=old\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"settings.ini"});
}

// Temporaries of the suite's naming that a killed write left behind go with the next write to
// their folder once they are a day old; anything else stays.
TEST_F(Files, StaleTemporariesGoOnTheNextWrite) {
    // Only regular files named with a known prefix and twelve lowercase letters or digits count as
    // leftovers. The short name, the uppercase one, the folder and the link all stay, though the
    // last two have the right length.
    const std::vector<std::string> ours = {".sorvane-replace-abcdefghij12", ".sorvane-new-0123456789ab",
                                           ".sorvane-download-zzzzzzzzzzzz"};
    for (const std::string& name : ours)
        dir_.write(name, "half a document");
    dir_.write(".sorvane-replace-short", "not ours");
    dir_.write(".sorvane-replace-ABCDEFGHIJKL", "not ours");
    dir_.write("notes.txt", "user file");
    dir_.mkdir(".sorvane-new-folder000000");
    ASSERT_EQ(::symlink("notes.txt", dir_.file(".sorvane-new-link00000000").c_str()), 0);
    const std::vector<std::string> others = {".sorvane-new-folder000000",
                                             ".sorvane-new-link00000000",
                                             ".sorvane-replace-ABCDEFGHIJKL",
                                             ".sorvane-replace-short",
                                             "doc.zust",
                                             "notes.txt"};

    // The clock runs half a day ahead, so the leftovers written just now are half a day old at the
    // first replace, and a day and a half old after the clock advances.
    FixedClock clock(IncMilliSecond(platform::clock().now(), DateTime::kMsPerDay / 2));
    const ScopedClock scoped(clock);
    replaceFileAtomically(at("doc.zust"), "new");
    std::vector<std::string> all = others;
    all.insert(all.begin(), ours.begin(), ours.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(names(), all) << "half a day old: kept";

    clock.advanceMs(DateTime::kMsPerDay);
    replaceFileAtomically(at("doc.zust"), "newer");
    EXPECT_EQ(names(), others);
    EXPECT_EQ(readFile(dir_.file("notes.txt")), "user file");
}

// The asking thread answers what comes in time; a question that does not holds only that thread:
// it and every later question answer nothing at once, and its late answer goes nowhere.
TEST(AskingThread, AnswersInTimeAndGivesUpForGoodOnAQuestionThatHangs) {
    std::atomic<int> hanging{0};  // questions under way that will not come back by themselves
    // ScopedGiveUp is given a count of hanging questions to consult.
    const AskingThread::ScopedGiveUp giveUp([&] { return hanging.load(); });
    AskingThread asker;
    EXPECT_EQ(asker.ask<int>([] { return 42; }), 42);
    // A question that throws answers nothing, but the thread keeps working.
    EXPECT_EQ(asker.ask<int>([]() -> int { throw std::runtime_error("no"); }), std::nullopt);
    EXPECT_FALSE(asker.stopped());

    // Shared ownership keeps the promises alive inside the question even after ask has given up on
    // it.
    auto release = std::make_shared<std::promise<void>>();
    auto answered = std::make_shared<std::promise<int>>();
    std::shared_future<void> released = release->get_future().share();
    std::future<int> late = answered->get_future();
    EXPECT_EQ(asker.ask<int>([&hanging, released, answered] {
        ++hanging;
        released.wait();
        answered->set_value(7);
        return 7;
    }),
              std::nullopt);
    // From here on the thread stays stopped, so the next question is never even run.
    EXPECT_TRUE(asker.stopped());
    bool asked = false;
    EXPECT_EQ(asker.ask<int>([&asked] {
        asked = true;
        return 1;
    }),
              std::nullopt);
    EXPECT_FALSE(asked);
    // Released, the question ends on its thread without anyone left to take its answer.
    release->set_value();
    // Waiting for the late answer also lets the abandoned question finish before the test ends.
    EXPECT_EQ(late.get(), 7);
}

}  // namespace
}  // namespace sorvane::platform
