#include "platform/fs/workfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/rename.h"

namespace sorvane::platform {

using fsdetail::FileDescriptor;

namespace {

// The files this process made in work folders: the only ones it may remove there.
struct CreatedFiles {
    std::mutex mutex;
    std::set<std::string> paths;
};

CreatedFiles& createdFiles() {
    static CreatedFiles registry;
    return registry;
}

void recordCreated(const std::string& path) {
    CreatedFiles& registry = createdFiles();
    std::lock_guard lock(registry.mutex);
    registry.paths.insert(path);
}

// Not "" and not only delimiters: such a folder would put work files at the root.
bool usableFolder(std::string_view folder) {
    return folder.find_first_not_of('/') != std::string_view::npos &&
           folder.find_first_not_of('\\') != std::string_view::npos;
}

// Creates `path` (code page 932) as a folder of our own with mode 0700 unless it exists, and
// accepts it only as a real folder (not a link) owned by us with mode 0700.
void ensurePrivateFolder(const std::string& path) {
    const std::string native = toUtf8(ExcludeTrailingPathDelimiter(path));
    const bool made = ::mkdir(native.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) fsdetail::throwIo(Failure::CreateFolder, path, errno);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        // A link where the folder belongs gives ELOOP or, asked for a folder, ENOTDIR as a file
        // does: which of the two stands there tells the reason.
        const int error = errno;
        struct stat entry {};
        const bool link = (error == ELOOP || error == ENOTDIR) && ::lstat(native.c_str(), &entry) == 0 &&
                          S_ISLNK(entry.st_mode);
        if (link) fsdetail::throwFailure(Failure::UseFolder, path, symbolicLinkReason(), ELOOP);
        fsdetail::throwIo(Failure::UseFolder, path, error == ENOTDIR ? EEXIST : error);
    }
    // The umask may have taken bits from a folder made just now; it is ours, so set them.
    if (made && ::fchmod(fd.get(), 0700) != 0) fsdetail::throwIo(Failure::CreateFolder, path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fsdetail::throwIo(Failure::UseFolder, path, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        fsdetail::throwFailure(Failure::UseFolder, path, notPrivateReason(), EPERM);
    }
}

std::string checkedFolder(std::string_view folder) {
    if (!usableFolder(folder)) fsdetail::throwIo(Failure::UseFolder, folder, ENOENT);
    return IncludeTrailingPathDelimiter(folder);
}

void checkName(std::string_view folder, std::string_view name) {
    if (!validNewName(name))
        fsdetail::throwFailure(Failure::CreateFile, std::string(folder) + std::string(name),
                               invalidNameReason(), EINVAL);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
    return {};
}

// The user's base directory that `variable` names ($XDG_CACHE_HOME, $XDG_DATA_HOME) when it holds
// an absolute path, else home + "/" + `fallback`; without a trailing "/". Throws IoError without a
// home folder.
std::string baseDirectory(const char* variable, std::string_view fallback) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg == '/')
        return ExcludeTrailingPathDelimiter(fromUtf8(xdg));
    const std::string home = homeFolder();
    if (home.empty()) fsdetail::throwIo(Failure::CreateFolder, "~/" + std::string(fallback), ENOENT);
    return ExcludeTrailingPathDelimiter(fromUtf8(home) + "/" + std::string(fallback));
}

constexpr std::string_view kEditFolderPrefix = "edit-";  // a round trip's copy
constexpr std::string_view kListFolderPrefix = "list-";  // a writer's lists for receiving programs

// The start time of process `pid` in clock ticks since boot (field 22 of /proc/<pid>/stat):
// with the id it tells one process from a later one that got the same id. 0 when unknown, and
// for a process that has ended but is not yet reaped (state Z or X).
std::uint64_t processStartTicks(pid_t pid) {
    std::string stat;
    try {
        stat = readFileBytes("/proc/" + std::to_string(pid) + "/stat", 4096);
    } catch (const IoError&) {
        return 0;
    }
    // The name in parentheses may hold blanks and ")": the fields start after the last ")".
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return 0;
    if (stat[close + 2] == 'Z' || stat[close + 2] == 'X') return 0;
    std::size_t at = close + 2;
    for (int field = 3; field < 22 && at < stat.size(); ++field) {
        at = stat.find(' ', at);
        if (at == std::string::npos) return 0;
        ++at;
    }
    std::uint64_t ticks = 0;
    for (; at < stat.size() && stat[at] >= '0' && stat[at] <= '9'; ++at)
        ticks = ticks * 10 + static_cast<std::uint64_t>(stat[at] - '0');
    return ticks;
}

// A number of this process for one folder of its own: never the same twice in a run.
unsigned nextFolderNumber() {
    static std::atomic<unsigned> last{0};
    return ++last;
}

// prefix + "<pid>-<start ticks>-<number>/" of this process.
std::string ownFolderName(std::string_view prefix, unsigned number) {
    const pid_t pid = ::getpid();
    return std::string(prefix) + std::to_string(pid) + "-" + std::to_string(processStartTicks(pid)) + "-" +
           std::to_string(number) + "/";
}

// Whether the process a work folder is named after ("<pid>-<start>" after its prefix, then
// "-<n>" or nothing) may still run: true unless it is known to have ended. `known` tells whether
// that could be told at all.
bool ownerMayRun(std::string_view folderName, std::size_t prefixSize, bool& known) {
    known = false;
    folderName.remove_prefix(prefixSize);
    const std::size_t first = folderName.find('-');
    if (first == std::string_view::npos) return false;
    const std::size_t second = folderName.find('-', first + 1);
    const auto pid = fsdetail::decimalNumber(folderName.substr(0, first));
    const auto ticks = fsdetail::decimalNumber(folderName.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
    if (!pid || *pid > 4194304 || !ticks) return false;
    if (second != std::string_view::npos && !fsdetail::decimalNumber(folderName.substr(second + 1)))
        return false;
    if (*ticks == 0 || processStartTicks(::getpid()) == 0) return true;  // no /proc to ask
    known = true;
    return processStartTicks(static_cast<pid_t>(*pid)) == *ticks;
}

// Removes the files of one abandoned work folder and the folder itself (only entries we own).
void removeWorkFolder(int workFd, const std::string& name) {
    const FileDescriptor fd(::openat(workFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return;
    const int listFd = ::dup(fd.get());
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return;
    }
    const uid_t us = ::geteuid();
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode) && st.st_uid == us) ::unlinkat(fd.get(), entry->d_name, 0);
    }
    ::closedir(dir);
    ::unlinkat(workFd, name.c_str(), AT_REMOVEDIR);
}

// The newest change inside a work folder (its own time when it is empty).
std::int64_t newestChangeMs(int workFd, const std::string& name) {
    struct stat folder {};
    if (::fstatat(workFd, name.c_str(), &folder, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    std::int64_t newest = FileTimeToDateTime(folder.st_mtim.tv_sec, folder.st_mtim.tv_nsec).totalMs();
    const FileDescriptor fd(::openat(workFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const int listFd = fd.valid() ? ::dup(fd.get()) : -1;
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (dir == nullptr) {
        if (listFd >= 0) ::close(listFd);
        return newest;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            newest = std::max(newest, FileTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec).totalMs());
    }
    ::closedir(dir);
    return newest;
}

void removeAbandonedIn(const std::string& nativeWorkFolder) {
    const FileDescriptor workFd(
        ::open(nativeWorkFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!workFd.valid()) return;
    // Only a folder of ours that no one else may change: what lies in it stays what we looked at.
    struct stat own {};
    if (::fstat(workFd.get(), &own) != 0 || own.st_uid != ::geteuid() || (own.st_mode & 022) != 0) return;
    std::vector<std::string> names;
    {
        const int listFd = ::dup(workFd.get());
        DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
        if (dir == nullptr) {
            if (listFd >= 0) ::close(listFd);
            return;
        }
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name.starts_with(kEditFolderPrefix) || name.starts_with(kListFolderPrefix))
                names.emplace_back(name);
        }
        ::closedir(dir);
    }
    const std::int64_t now = clock().now().totalMs();
    for (const std::string& name : names) {
        struct stat st {};
        if (::fstatat(workFd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        const bool list = name.starts_with(kListFolderPrefix);
        bool known = false;
        const bool mayRun =
            ownerMayRun(name, list ? kListFolderPrefix.size() : kEditFolderPrefix.size(), known);
        const bool dayOld = now - newestChangeMs(workFd.get(), name) > DateTime::kMsPerDay;
        // A round trip's copy goes as soon as its process is known to have ended; a list only
        // once a day has passed, for a receiver that reads it late.
        const bool running = known && mayRun;
        const bool ended = known && !mayRun;
        const bool abandoned = list ? dayOld && !running : ended || (!known && dayOld);
        if (abandoned) removeWorkFolder(workFd.get(), name);
    }
}

// Each work folder is swept once per run, at its first use.
void sweepOnFirstUse(const std::string& folder) {
    static std::mutex mutex;
    static std::set<std::string> swept;
    {
        std::lock_guard lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    removeAbandonedIn(toUtf8(folder));
}

}  // namespace

std::string temporaryFolder(std::string_view setting) {
    if (usableFolder(setting)) return IncludeTrailingPathDelimiter(resolveDataPath(setting));
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir && usableFolder(tmpdir)) {
        return IncludeTrailingPathDelimiter(fromUtf8(tmpdir));
    }
    return "/tmp/";
}

std::string privateWorkFolder(std::string_view base) {
    const std::string folder =
        IncludeTrailingPathDelimiter(usableFolder(base) ? std::string(base) : temporaryFolder()) +
        "sorvane-" + std::to_string(::geteuid()) + "/";
    ensurePrivateFolder(folder);
    sweepOnFirstUse(folder);
    return folder;
}

void removeAbandonedWorkFolders(std::string_view base) noexcept {
    try {
        const std::string folder =
            IncludeTrailingPathDelimiter(base) + "sorvane-" + std::to_string(::geteuid()) + "/";
        removeAbandonedIn(toUtf8(folder));
    } catch (...) {
        // A sweep is a courtesy: nothing at the start fails for it.
    }
}

std::string createEditCopy(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    sweepOnFirstUse(dir);
    const std::string own = dir + ownFolderName(kEditFolderPrefix, nextFolderNumber());
    ensurePrivateFolder(own);
    try {
        return createPrivateFile(own, name, bytes);
    } catch (...) {
        ::rmdir(toUtf8(own).c_str());
        throw;
    }
}

std::string HandOverLists::write(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    if (number_ == 0) number_ = nextFolderNumber();
    const std::string own = dir + ownFolderName(kListFolderPrefix, number_);
    ensurePrivateFolder(own);
    return createPrivateFile(own, name, bytes);
}

WorkFileRemover::~WorkFileRemover() {
    try {
        removeCreatedWorkFile(path_, openDocuments_);
    } catch (...) {
        // Left for the sweep of a later start.
    }
}

std::string createPrivateFile(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    const std::string path = dir + std::string(name);
    // Whatever has the name (a file of an earlier run, a planted link) is replaced, never followed.
    fsdetail::writeViaTemporary(toUtf8(path), path, bytes, fsdetail::ExistingEntry::ReplaceName, 0600);
    recordCreated(path);
    return path;
}

std::string createExclusiveFile(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    const std::string path = dir + std::string(name);
    const std::string native = toUtf8(path);
    FileDescriptor fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.valid()) fsdetail::throwIo(Failure::CreateFile, path, errno);
    int err = 0;
    if (!fsdetail::writeAll(fd.get(), bytes)) err = errno;
    if (!fd.close() && !err) err = errno;
    if (err) {
        ::unlink(native.c_str());
        fsdetail::throwIo(Failure::WriteFile, path, err);
    }
    recordCreated(path);
    return path;
}

bool isCreatedWorkFile(std::string_view path) {
    CreatedFiles& registry = createdFiles();
    std::lock_guard lock(registry.mutex);
    for (const std::string& created : registry.paths) {
        if (fsdetail::samePath(created, path)) return true;
    }
    return false;
}

bool removeCreatedWorkFile(std::string_view path, const std::vector<std::string>& openDocuments) {
    for (const std::string& document : openDocuments) {
        if (fsdetail::samePath(document, path)) return false;
    }
    CreatedFiles& registry = createdFiles();
    std::lock_guard lock(registry.mutex);
    for (auto it = registry.paths.begin(); it != registry.paths.end(); ++it) {
        if (!fsdetail::samePath(*it, path)) continue;
        const bool removed = ::unlink(toUtf8(*it).c_str()) == 0;
        if (removed || errno == ENOENT) {
            // An edit copy's own folder goes with it (rmdir leaves a folder that is not empty).
            const std::string folder = ExcludeTrailingPathDelimiter(ExtractFilePath(*it));
            if (ExtractFileName(folder).starts_with(kEditFolderPrefix)) ::rmdir(toUtf8(folder).c_str());
            registry.paths.erase(it);
        }
        return removed;
    }
    return false;
}

std::string userDataFolder(std::string_view name) {
    const std::string folder = baseDirectory("XDG_DATA_HOME", ".local/share") + "/" + std::string(name);
    // Each missing level is made, private as the base directory rules ask for data folders.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string level = folder.substr(0, slash);
        if (::mkdir(toUtf8(level).c_str(), 0700) != 0 && errno != EEXIST) {
            fsdetail::throwIo(Failure::CreateFolder, level, errno);
        }
        if (slash == std::string::npos) break;
    }
    if (!directoryExists(folder)) fsdetail::throwIo(Failure::CreateFolder, folder, ENOTDIR);
    return folder + "/";
}

std::string userCacheFolder(std::string_view name) {
    const std::string cache = baseDirectory("XDG_CACHE_HOME", ".cache");
    if (::mkdir(toUtf8(cache).c_str(), 0700) != 0 && errno != EEXIST) {
        fsdetail::throwIo(Failure::CreateFolder, cache, errno);
    }
    const std::string folder = cache + "/" + std::string(name) + "/";
    ensurePrivateFolder(folder);
    return folder;
}

std::string existingUserCacheFolder(std::string_view name) noexcept {
    try {
        const std::string folder = baseDirectory("XDG_CACHE_HOME", ".cache") + "/" + std::string(name) + "/";
        if (!directoryExists(folder)) return {};
        ensurePrivateFolder(folder);
        return folder;
    } catch (...) {
        return {};
    }
}

std::string downloadFolder() {
    return userCacheFolder("aozora");
}

std::string userCacheFolderPath(std::string_view name) noexcept {
    try {
        return baseDirectory("XDG_CACHE_HOME", ".cache") + "/" + std::string(name) + "/";
    } catch (...) {
        return {};
    }
}

std::string userDataFolderPath(std::string_view name) noexcept {
    try {
        return baseDirectory("XDG_DATA_HOME", ".local/share") + "/" + std::string(name) + "/";
    } catch (...) {
        return {};
    }
}

}  // namespace sorvane::platform
