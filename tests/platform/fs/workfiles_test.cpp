#include "platform/fs/workfiles.h"

#include <gtest/gtest.h>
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

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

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

    const std::string first = createEditCopy(work, "Tessaly.txt", "first window");
    const std::string second = createEditCopy(work, "Tessaly.txt", "second window");
    EXPECT_NE(first, second);
    for (const std::string& copy : {first, second}) {
        EXPECT_EQ(copy.rfind(work + "edit-" + std::to_string(::getpid()) + "-", 0), 0u) << copy;
        EXPECT_EQ(ExtractFileName(copy), "Tessaly.txt");
        EXPECT_EQ(modeOf(toUtf8(copy)) & 07777, 0600u);
        EXPECT_EQ(modeOf(toUtf8(ExtractFileDir(copy))) & 07777, 0700u);
    }
    EXPECT_EQ(readFileBytes(first), "first window");
    EXPECT_EQ(readFileBytes(second), "second window");
    { const WorkFileRemover remover(first); }
    EXPECT_FALSE(directoryExists(ExtractFileDir(first))) << "a copy read back goes with its folder";
    EXPECT_EQ(readFileBytes(second), "second window");
    EXPECT_EQ(ioErrno([&] { createEditCopy(work, "a/b", "x"); }), EINVAL);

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
}

// The external editor's copy of a round trip whose program was ended (a kill, a crash) stays in
// the work folder; a later start removes it, and never the copy of a round trip that still runs.
TEST(WorkFiles, EditCopiesOfEndedRoundTripsAreRemovedAtALaterStart) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    const std::string live = createEditCopy(work, "memo.zust", "being edited");
    const std::string other = createPrivateFile(work, "play.LPag", "a hand-over file");

    // A round trip of a process that ended without cleaning up (and is not even reaped yet).
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        createEditCopy(work, "memo.zust", "left behind");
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
    EXPECT_EQ(readFile(toUtf8(live)), "being edited");       // this process's round trip still runs
    EXPECT_EQ(readFile(toUtf8(other)), "a hand-over file");  // not an edit copy

    // The copy of a process that cannot be told is removed once it is more than a day old.
    const std::string unknown = dir.write(toUtf8(work.substr(base.size())) + "edit-1-0/old.zust", "x");
    removeAbandonedWorkFolders(base);
    EXPECT_EQ(readFile(unknown), "x");
    const FixedClock later(FileTimeToDateTime(::time(nullptr) + 2 * 24 * 3600, 0));
    const ScopedClock useLater(later);
    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(fileExists(fromUtf8(unknown)));
    EXPECT_EQ(readFile(toUtf8(live)), "being edited");

    // The round trip's end removes its copy and its folder.
    EXPECT_TRUE(removeCreatedWorkFile(live));
    EXPECT_FALSE(directoryExists(ExtractFileDir(live)));
}

// A list handed to a receiving program outlives its writer by a day: the receiver may read it
// late. A writer that still runs keeps its lists however old they are.
TEST(WorkFiles, ListsOfEndedWritersAreRemovedADayLater) {
    TempDir dir;
    const std::string base = fromUtf8(dir.path());
    const std::string work = privateWorkFolder(base);
    HandOverLists mine;
    const std::string live = mine.write(work, "Quaymark.M3U", "still running");

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        HandOverLists lists;
        lists.write(work, "zuPlay.m3u", "the writer has ended");
        std::_Exit(0);
    }
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    std::string ended;
    for (const DirEntry& entry : listFolder(work))
        if (entry.name.starts_with("list-" + std::to_string(child) + "-"))
            ended = work + entry.name + "/zuPlay.m3u";
    ASSERT_FALSE(ended.empty());

    removeAbandonedWorkFolders(base);
    EXPECT_EQ(readFileBytes(ended), "the writer has ended") << "not yet a day old";
    const FixedClock later(FileTimeToDateTime(::time(nullptr) + 2 * 24 * 3600, 0));
    const ScopedClock useLater(later);
    removeAbandonedWorkFolders(base);
    EXPECT_FALSE(directoryExists(ExtractFileDir(ended)));
    EXPECT_EQ(readFileBytes(live), "still running");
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
            createEditCopy(folder, "Tessaly.txt", "left behind");
            std::_Exit(0);
        }
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        const auto leftBehind = [&] {
            for (const DirEntry& entry : listFolder(folder))
                if (entry.name.starts_with("edit-" + std::to_string(child) + "-")) return true;
            return false;
        };
        ASSERT_TRUE(leftBehind());
        const std::string copy = createEditCopy(folder, "Tessaly.txt", "this run");
        EXPECT_EQ(leftBehind(), mode == 0777) << std::oct << mode;
        EXPECT_EQ(readFileBytes(copy), "this run");
    }
}

}  // namespace
}  // namespace sorvane::platform
