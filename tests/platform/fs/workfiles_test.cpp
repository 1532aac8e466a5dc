#include "platform/fs/workfiles.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::readFile;
using sorvane::testing::ScopedEnv;
using sorvane::testing::TempDir;

mode_t modeOf(const std::string& utf8Path) {
    struct stat st {};
    EXPECT_EQ(::lstat(utf8Path.c_str(), &st), 0) << utf8Path;
    return st.st_mode;
}

int ioErrno(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const IoError& e) {
        return e.errnoValue();
    }
    return 0;
}

const std::string kOwnFolder = "sorvane-" + std::to_string(::geteuid());

TEST(WorkFiles, TemporaryFolderIsNeverEmptyOrTheRoot) {
    TempDir dir;
    dir.mkdir("from/data");
    const std::string root = fromUtf8(dir.path());
    struct Case {
        std::string setting;
        std::optional<std::string> tmpdir;
        std::string expected;
    };
    const Case cases[] = {
        {ansi("/srv/作業"), "/var/tmp", ansi("/srv/作業/")},
        {"/srv/tmp/", "/var/tmp", "/srv/tmp/"},
        {root + "from\\data", std::nullopt, root + "from/data/"},
        {"", "/var/tmp", "/var/tmp/"},
        {"/", "/var/tmp", "/var/tmp/"},
        {"", "", "/tmp/"},
        {"", "//", "/tmp/"},
        {"", std::nullopt, "/tmp/"},
    };
    for (const Case& c : cases) {
        ScopedEnv env("TMPDIR", c.tmpdir);
        EXPECT_EQ(temporaryFolder(c.setting), c.expected) << toUtf8(c.setting);
    }
}

TEST(WorkFiles, PrivateFolderIsMadeOnceWithMode0700) {
    TempDir dir;
    const std::string folder = privateWorkFolder(fromUtf8(dir.path()));
    EXPECT_EQ(folder, fromUtf8(dir.path()) + kOwnFolder + "/");
    EXPECT_EQ(modeOf(toUtf8(folder)) & 07777, 0700u);
    EXPECT_EQ(privateWorkFolder(fromUtf8(dir.path())), folder) << "reused when sound";

    ScopedEnv env("TMPDIR", dir.path());
    EXPECT_EQ(privateWorkFolder(""), folder) << "an empty base means the temporary folder";
}

TEST(WorkFiles, PrivateFolderRefusesWhatWasPlantedInItsPlace) {
    TempDir dir;
    dir.mkdir("victim");
    const mode_t victimMode = modeOf(dir.file("victim"));
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        int error;  // what the message tells: a link, not ours, taken
    };
    const Case cases[] = {
        {"a symbolic link",
         [&](const std::string& p) { ASSERT_EQ(::symlink(dir.file("victim").c_str(), p.c_str()), 0); },
         ELOOP},
        {"a folder others can enter",
         [](const std::string& p) {
             ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
         },
         EPERM},
        {"a file", [&](const std::string& p) { dir.write(p.substr(dir.path().size()), "x"); }, EEXIST},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string base = dir.mkdir("base" + std::to_string(i++));
        c.plant(base + kOwnFolder);
        EXPECT_EQ(ioErrno([&] { privateWorkFolder(fromUtf8(base)); }), c.error) << c.what;
    }
    EXPECT_EQ(modeOf(dir.file("victim")), victimMode) << "the link's target is left alone";
    EXPECT_TRUE(listFolder(fromUtf8(dir.file("victim"))).empty());
}

TEST(WorkFiles, PrivateFilesReplaceFixedNamesAndNeverFollowLinks) {
    TempDir dir;
    const std::string folder = privateWorkFolder(fromUtf8(dir.path()));
    const std::string path = createPrivateFile(folder, ansi("一覧.LPag"), "first");
    EXPECT_EQ(path, folder + ansi("一覧.LPag"));
    EXPECT_EQ(readFileBytes(path), "first");
    EXPECT_EQ(modeOf(toUtf8(path)) & 07777, 0600u);
    EXPECT_EQ(createPrivateFile(folder, ansi("一覧.LPag"), "second"), path);
    EXPECT_EQ(readFileBytes(path), "second");

    const std::string outside = dir.write("outside.txt", "keep");
    ASSERT_EQ(::symlink(outside.c_str(), toUtf8(folder + "tmpReName.txt").c_str()), 0);
    createPrivateFile(folder, "tmpReName.txt", "mine");
    EXPECT_EQ(readFile(outside), "keep");
    EXPECT_EQ(fileInfo(folder + "tmpReName.txt", FollowLinks::No)->type, EntryType::File);

    for (const char* bad : {"", "..", "a/b"}) {
        EXPECT_EQ(ioErrno([&] { createPrivateFile(folder, bad, "x"); }), EINVAL) << bad;
    }
    EXPECT_NE(ioErrno([&] { createPrivateFile("", "x", "x"); }), 0);
    EXPECT_NE(ioErrno([&] { createPrivateFile("/", "x", "x"); }), 0) << "never at the root";
    EXPECT_EQ(listFolder(folder).size(), 2u) << "no temporary file is left";
}

TEST(WorkFiles, ExclusiveFilesNeverReplaceAnything) {
    TempDir dir;
    const std::string folder = fromUtf8(dir.path());
    const std::string path = createExclusiveFile(folder, "capture-001.png", "png");
    EXPECT_EQ(modeOf(toUtf8(path)) & 07777, 0600u);
    EXPECT_EQ(ioErrno([&] { createExclusiveFile(folder, "capture-001.png", "other"); }), EEXIST);
    EXPECT_EQ(readFileBytes(path), "png");

    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file("planted").c_str()), 0);
    EXPECT_EQ(ioErrno([&] { createExclusiveFile(folder, "planted", "x"); }), EEXIST);
    EXPECT_FALSE(fileExists(folder + "target")) << "a dangling link is not followed";
}

TEST(WorkFiles, OnlyFilesThisProcessMadeAreRemoved) {
    TempDir dir;
    const std::string folder = privateWorkFolder(fromUtf8(dir.path()));
    const std::string foreign = fromUtf8(dir.write(kOwnFolder + "/foreign.txt", "not ours"));
    const std::string mine = createPrivateFile(folder, "mine.txt", "ours");
    const std::string document = createPrivateFile(folder, "open.zrm", "being edited");

    EXPECT_TRUE(isCreatedWorkFile(mine));
    EXPECT_FALSE(isCreatedWorkFile(foreign));
    EXPECT_FALSE(removeCreatedWorkFile(foreign));
    EXPECT_TRUE(fileExists(foreign));
    EXPECT_FALSE(removeCreatedWorkFile(document, {folder + "sub/../open.zrm"})) << "an open document stays";
    EXPECT_TRUE(fileExists(document));
    EXPECT_TRUE(removeCreatedWorkFile(mine, {document}));
    EXPECT_FALSE(fileExists(mine));
    EXPECT_FALSE(removeCreatedWorkFile(mine));
    EXPECT_FALSE(isCreatedWorkFile(mine));
}

TEST(WorkFiles, DownloadFolderLivesInTheUsersCache) {
    TempDir dir;
    {
        ScopedEnv cache("XDG_CACHE_HOME", dir.file("cache"));
        const std::string folder = downloadFolder();
        EXPECT_EQ(folder, fromUtf8(dir.file("cache/aozora/")));
        EXPECT_EQ(modeOf(dir.file("cache/aozora")) & 07777, 0700u);
        EXPECT_EQ(downloadFolder(), folder);
    }
    {
        ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
        ScopedEnv home("HOME", dir.file("home"));
        dir.mkdir("home");
        EXPECT_EQ(downloadFolder(), fromUtf8(dir.file("home/.cache/aozora/")));
    }
    {
        dir.mkdir("elsewhere");
        dir.mkdir("planted");
        ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("planted/aozora").c_str()), 0);
        ScopedEnv cache("XDG_CACHE_HOME", dir.file("planted"));
        EXPECT_THROW(downloadFolder(), IoError);
    }
}

TEST(WorkFiles, UserDataFolderIsMadeWithEveryMissingLevel) {
    TempDir dir;
    {
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        ScopedEnv home("HOME", dir.file("home"));
        dir.mkdir("home");  // a fresh account: no ~/.local yet
        EXPECT_EQ(userDataFolder("books"), fromUtf8(dir.file("home/.local/share/books/")));
        EXPECT_EQ(modeOf(dir.file("home/.local")) & 07777, 0700u);
        EXPECT_EQ(userDataFolder("books"), fromUtf8(dir.file("home/.local/share/books/")));
    }
    {
        ScopedEnv data("XDG_DATA_HOME", dir.file("data"));
        EXPECT_EQ(userDataFolder("books"), fromUtf8(dir.file("data/books/")));
        dir.write("file/books", "");
        ScopedEnv blocked("XDG_DATA_HOME", dir.file("file/books"));
        EXPECT_THROW(userDataFolder("x"), IoError);
    }
}

// Two windows of one process, or of two, each get their own hand-over file under the same name.
TEST(WorkFiles, EachRoundTripAndEachWriterOfListsHasAFolderOfItsOwn) {
    TempDir dir;
    const std::string work = privateWorkFolder(fromUtf8(dir.path()));

    std::optional<EditCopy> first(std::in_place, work, "Tessaly.txt", "first window");
    const EditCopy second(work, "Tessaly.txt", "second window");
    EXPECT_NE(first->path(), second.path());
    for (const std::string& copy : {first->path(), second.path()}) {
        EXPECT_EQ(copy.rfind(work + "edit-" + std::to_string(::getpid()) + "-", 0), 0u) << copy;
        EXPECT_EQ(ExtractFileName(copy), "Tessaly.txt");
        EXPECT_EQ(modeOf(toUtf8(copy)) & 07777, 0600u);
        EXPECT_EQ(modeOf(toUtf8(ExtractFileDir(copy))) & 07777, 0700u);
    }
    EXPECT_EQ(readFileBytes(first->path()), "first window");
    EXPECT_EQ(readFileBytes(second.path()), "second window");
    // What an external editor leaves beside the copy goes with it and its folder.
    const std::string firstFolder = ExtractFileDir(first->path());
    writeFileBytes(first->path() + "~", "the editor's backup");
    first.reset();
    EXPECT_FALSE(directoryExists(firstFolder)) << "a copy read back goes with its folder";
    EXPECT_EQ(readFileBytes(second.path()), "second window");
    EXPECT_EQ(ioErrno([&] { const EditCopy copy(work, "a/b", "x"); }), EINVAL);

    HandOverLists one;
    HandOverLists other;
    const std::string list = one.write(work, "zuPlay.m3u", "one's first");
    const std::string otherList = other.write(work, "zuPlay.m3u", "other's");
    EXPECT_EQ(list.rfind(work + "list-" + std::to_string(::getpid()) + "-", 0), 0u) << list;
    EXPECT_NE(list, otherList);
    EXPECT_EQ(one.write(work, "zuPlay.m3u", "one's second"), list)
        << "a writer's next list replaces its last";
    EXPECT_EQ(readFileBytes(list), "one's second");
    EXPECT_EQ(readFileBytes(otherList), "other's");
    EXPECT_EQ(modeOf(toUtf8(list)) & 07777, 0600u);
    EXPECT_EQ(ioErrno([&] { one.write(work, "..", "x"); }), EINVAL);

    // The locks are held on descriptors no started program inherits: the external editor (or a
    // receiving program) that outlives this process must not keep a folder "in use".
    int held = 0;
    for (const DirEntry& entry : listFolder("/proc/self/fd")) {
        char target[4096];
        const std::string link = "/proc/self/fd/" + entry.name;
        const ssize_t size = ::readlink(link.c_str(), target, sizeof target - 1);
        if (size <= 0) continue;
        const std::string folder(target, static_cast<std::size_t>(size));
        if (folder != toUtf8(ExtractFileDir(second.path())) && folder != toUtf8(ExtractFileDir(list)) &&
            folder != toUtf8(ExtractFileDir(otherList)))
            continue;
        ++held;
        EXPECT_NE(::fcntl(std::stoi(entry.name), F_GETFD) & FD_CLOEXEC, 0) << folder;
    }
    EXPECT_EQ(held, 3) << "each folder in use is held open";
}

// The external editor's copy of a round trip whose program was ended (a kill, a crash) stays in
// the work folder; a later start removes it, and never the copy of a round trip that still runs.
TEST(WorkFiles, EditCopiesOfEndedRoundTripsAreRemovedAtALaterStart) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    std::optional<EditCopy> live(std::in_place, work, "memo.zust", "being edited");
    const std::string other = createPrivateFile(work, "play.LPag", "a hand-over file");

    // A round trip of a process that ended without cleaning up (and is not even reaped yet).
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const EditCopy copy(work, "memo.zust", "left behind");
        std::_Exit(0);
    }
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    const auto leftBehind = [&] {
        for (const DirEntry& entry : listFolder(work))
            if (entry.name.starts_with("edit-" + std::to_string(child) + "-")) return true;
        return false;
    };
    ASSERT_TRUE(leftBehind());

    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(leftBehind());
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(readFile(toUtf8(live->path())), "being edited");  // this process's round trip still runs
    EXPECT_EQ(readFile(toUtf8(other)), "a hand-over file");     // not in a hand-over folder

    // A folder whose name the suite does not make stays, however old.
    const std::string unknown = dir.write(toUtf8(work.substr(base.size())) + "edit-1-0/old.zust", "x");
    ASSERT_EQ(::chmod(toUtf8(ExtractFileDir(fromUtf8(unknown))).c_str(), 0700), 0);
    const FixedClock later(FileTimeToDateTime(::time(nullptr) + 2 * 24 * 3600, 0));
    const ScopedClock useLater(later);
    removeAbandonedWorkFolders(base);
    EXPECT_EQ(readFile(unknown), "x");
    EXPECT_EQ(readFile(toUtf8(live->path())), "being edited");

    // The round trip's end removes its copy and its folder.
    const std::string copy = live->path();
    live.reset();
    EXPECT_FALSE(directoryExists(ExtractFileDir(copy)));
}

// Sets the modification time of `utf8Folder` and of each entry in it (links not followed) to
// `days` days ago.
void makeDaysOld(const std::string& utf8Folder, int days) {
    const timespec then{::time(nullptr) - days * 24 * 3600, 0};
    const timespec times[2] = {then, then};
    for (const DirEntry& entry : listFolder(fromUtf8(utf8Folder))) {
        const std::string path = utf8Folder + "/" + toUtf8(entry.name);
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, utf8Folder.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << utf8Folder;
}

// The hand-over folders in `work` (code page 932 names) whose name starts so.
std::vector<std::string> foldersStartingWith(const std::string& work, const std::string& prefix) {
    std::vector<std::string> found;
    for (const DirEntry& entry : listFolder(work))
        if (entry.name.starts_with(prefix)) found.push_back(entry.name);
    return found;
}

// A list handed to a receiving program outlives its writer by a day: the receiver may read it
// late. A writer that still runs keeps its lists however old they are.
TEST(WorkFiles, ListsOfEndedWritersAreRemovedADayLater) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    std::optional<HandOverLists> mine(std::in_place);
    const std::string live = mine->write(work, "Quaymark.M3U", "still running");

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        HandOverLists lists;
        lists.write(work, "zuPlay.m3u", "the writer has ended");
        std::_Exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::vector<std::string> childs = foldersStartingWith(work, "list-" + std::to_string(child) + "-");
    ASSERT_EQ(childs.size(), 1u);
    const std::string ended = work + childs.front() + "/zuPlay.m3u";

    removeAbandonedWorkFolders(base);
    EXPECT_EQ(readFileBytes(ended), "the writer has ended") << "not yet a day old";
    const FixedClock later(FileTimeToDateTime(::time(nullptr) + 2 * 24 * 3600, 0));
    const ScopedClock useLater(later);
    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(directoryExists(ExtractFileDir(ended)));
    EXPECT_EQ(readFileBytes(live), "still running");
    mine.reset();  // the window closes: its list is now of an ended writer
    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(directoryExists(ExtractFileDir(live)));
}

// Everyone who uses the suite daily changes the work folder daily: the age of a list is its own
// folder's and its files', never the work folder's, and removing one makes no other look new.
TEST(WorkFiles, AllOldListsOfEndedWritersGoInOneStart) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        for (int i = 0; i < 6; ++i)
            HandOverLists().write(work, "zuPlay.m3u", "list " + std::to_string(i));
        std::_Exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    std::vector<std::string> lists = foldersStartingWith(work, "list-" + std::to_string(child) + "-");
    ASSERT_EQ(lists.size(), 6u);
    for (const std::string& list : lists)
        makeDaysOld(toUtf8(work + list), 3);
    // One of them has a file changed today (a receiver rewrote it): it is not old.
    const std::string recent = work + lists.back() + "/zuPlay.m3u";
    writeFileBytes(recent, "rewritten today");
    makeDaysOld(toUtf8(work + lists.back()), 3);
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    ASSERT_EQ(::utimensat(AT_FDCWD, toUtf8(recent).c_str(), now, 0), 0);
    // This process's own list, as old, stays while its writer lives.
    HandOverLists writer;
    const std::string held = writer.write(work, "Quaymark.M3U", "still running");
    makeDaysOld(toUtf8(ExtractFileDir(held)), 3);
    createPrivateFile(work, "today.txt", "the work folder changed today");

    removeAbandonedWorkFolders(base);
    for (std::size_t i = 0; i + 1 < lists.size(); ++i)
        EXPECT_FALSE(directoryExists(work + lists[i])) << lists[i];
    EXPECT_EQ(readFileBytes(recent), "rewritten today");
    EXPECT_EQ(readFileBytes(held), "still running");
}

// A process in another pid namespace that shares the temporary folder names its folders with
// numbers that mean nothing here, or another process. Whether a round trip still runs is told by
// its lock alone. Here the process that made the copy hands its locked descriptor to a child and
// ends: the pid in the folder's name is of an ended process, as seen from here, while the copy is
// still in use.
TEST(WorkFiles, ARoundTripInUseStaysWhateverItsNameSays) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::fflush(nullptr);
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        const EditCopy copy(work, "memo.zust", "being edited");
        if (::fork() == 0) {  // holds the lock until released
            char byte = 0;
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
            }
            std::_Exit(0);
        }
        const std::string line = toUtf8(copy.path()) + "\n";
        const bool told = ::write(ready[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        std::_Exit(told ? 0 : 1);
    }
    ::close(ready[1]);
    ::close(release[0]);
    std::string copy;
    for (char byte = 0; ::read(ready[0], &byte, 1) == 1 && byte != '\n';)
        copy += byte;
    ::close(ready[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(maker, &status, 0), maker);
    ASSERT_EQ(status, 0);
    const std::string folder = ExtractFileDir(copy);
    ASSERT_EQ(ExtractFileName(folder).rfind("edit-" + std::to_string(maker) + "-", 0), 0u) << folder;

    removeAbandonedWorkFolders(base);
    EXPECT_EQ(readFile(copy), "being edited");
    {
        const FixedClock later(FileTimeToDateTime(::time(nullptr) + 3 * 24 * 3600, 0));
        const ScopedClock useLater(later);
        removeAbandonedWorkFolders(base);
        EXPECT_EQ(readFile(copy), "being edited") << "in use, however old";
    }

    // The holder ends; once its lock is gone, the copy is of an ended round trip.
    ::close(release[1]);
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // waits for the holder to end
        ::close(fd);
    }
    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(directoryExists(fromUtf8(folder)));
}

// The clean-up removes only what the suite made, in a folder the user names for the round trip
// (Tessaly's TextPath) as in the private work folder: each of these stays whole, three days old.
TEST(WorkFiles, OnlyFoldersTheSuiteMadeAreRemoved) {
    TempDir dir;
    const std::string names = dir.mkdir("names");
    ASSERT_EQ(::chmod(names.c_str(), 0755), 0);
    struct Case {
        const char* folder;
        mode_t mode;
        std::function<void(const std::string&)> fill;  // given the folder's path
        const char* why;
    };
    const auto file = [](const char* name) {
        return [name](const std::string& folder) { writeFileBytes(fromUtf8(folder + name), "the user's"); };
    };
    std::vector<Case> cases = {
        {"edit-2025", 0700, file("draft.txt"), "another name"},
        {"list-books", 0700, file("books.txt"), "another name"},
        {"edit-1-2-3", 0755, file("notes.txt"), "a folder the user made"},
        {"edit-1-2-3-4", 0700, file("a.txt"), "another name"},
        {"list-1-2-3.old", 0700, file("a.txt"), "another name"},
        {"EDIT-1-2-4", 0700, file("a.txt"), "another name"},
        {"edit-1-2-5", 0700,
         [](const std::string& folder) {
             writeFileBytes(fromUtf8(folder + "a.txt"), "the user's");
             ASSERT_EQ(::mkdir((folder + "sub").c_str(), 0700), 0);
         },
         "a subfolder"},
        {"edit-1-2-6", 0700,
         [](const std::string& folder) {
             ASSERT_EQ(::symlink("/etc/hostname", (folder + "link").c_str()), 0);
         },
         "a link"},
        {"list-1-2-7", 0700,
         [](const std::string& folder) { ASSERT_EQ(::mkfifo((folder + "fifo").c_str(), 0600), 0); },
         "a FIFO"},
    };
    if (sorvane::testing::runningAsRoot()) {
        cases.push_back({"edit-1-2-8", 0700,
                         [](const std::string& folder) {
                             writeFileBytes(fromUtf8(folder + "a.txt"), "the user's");
                             sorvane::testing::handOver(folder);
                         },
                         "another user's folder"});
        cases.push_back({"edit-1-2-9", 0700,
                         [](const std::string& folder) {
                             writeFileBytes(fromUtf8(folder + "a.txt"), "another user's");
                             sorvane::testing::handOver(folder + "a.txt");
                         },
                         "another user's file"});
    }
    for (const Case& c : cases) {
        const std::string folder = names + c.folder + "/";
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        c.fill(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        makeDaysOld(ExcludeTrailingPathDelimiter(folder), 3);
    }
    // An ended round trip's folder, with nothing but its copy, goes.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const EditCopy copy(fromUtf8(names), "names.txt", "left behind");
        std::_Exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ASSERT_EQ(foldersStartingWith(fromUtf8(names), "edit-" + std::to_string(child) + "-").size(), 1u);

    {
        const EditCopy copy(fromUtf8(names), "names.txt", "this round trip");  // sweeps at first use
        EXPECT_EQ(readFileBytes(copy.path()), "this round trip");
    }
    EXPECT_TRUE(foldersStartingWith(fromUtf8(names), "edit-" + std::to_string(child) + "-").empty());
    for (const Case& c : cases) {
        const std::string folder = names + c.folder;
        EXPECT_TRUE(directoryExists(fromUtf8(folder))) << c.folder << ": " << c.why;
        EXPECT_FALSE(listFolder(fromUtf8(folder)).empty()) << c.folder << ": " << c.why;
        EXPECT_EQ(modeOf(folder) & 07777, c.mode) << c.folder;
    }
    EXPECT_EQ(readFile(names + "edit-2025/draft.txt"), "the user's");
    EXPECT_EQ(readFile(names + "list-books/books.txt"), "the user's");
    EXPECT_EQ(readFile(names + "edit-1-2-3/notes.txt"), "the user's");
    EXPECT_EQ(listFolder(fromUtf8(names)).size(), cases.size()) << "the round trip's own folder went too";
}

// A folder the user named for the hand-over file (Tessaly's TextPath) is swept at its first use
// in a run when no one else may change it: an ended round trip's copy goes, another's stays.
TEST(WorkFiles, AFolderTheUserNamedIsSweptOnlyWhenOthersCannotChangeIt) {
    TempDir dir;
    for (const mode_t mode : {0755, 0777}) {
        const std::string folder = fromUtf8(dir.mkdir("names" + std::to_string(mode)));
        ASSERT_EQ(::chmod(toUtf8(folder).c_str(), mode), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const EditCopy copy(folder, "Tessaly.txt", "left behind");
            std::_Exit(0);
        }
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        const auto leftBehind = [&] {
            return !foldersStartingWith(folder, "edit-" + std::to_string(child) + "-").empty();
        };
        ASSERT_TRUE(leftBehind());
        const EditCopy copy(folder, "Tessaly.txt", "this run");
        EXPECT_EQ(leftBehind(), mode == 0777) << std::oct << mode;
        EXPECT_EQ(readFileBytes(copy.path()), "this run");
    }
}

}  // namespace
}  // namespace sorvane::platform
