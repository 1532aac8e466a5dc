#include "platform/fs/workfiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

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
// The name a hand-over folder has until it is locked (then it is renamed to its pattern name).
constexpr std::string_view kNewFolderPrefix = ".sorvane-folder-";

// Bounds of one sweep: pattern folders looked at (the rest wait for a later start), and entries
// in one folder (a folder with more is not one of ours and stays).
constexpr std::size_t kMostFoldersPerSweep = 4096;
constexpr std::size_t kMostEntriesPerFolder = 256;

// The start time of process `pid` in clock ticks since boot (field 22 of /proc/<pid>/stat): with
// the id it keeps one process's folder names apart from those of a later one that got the same
// id. 0 when unknown.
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

// prefix + "<pid>-<start ticks>-<number>" of this process.
std::string ownFolderName(std::string_view prefix, unsigned number) {
    const pid_t pid = ::getpid();
    return std::string(prefix) + std::to_string(pid) + "-" + std::to_string(processStartTicks(pid)) + "-" +
           std::to_string(number);
}

enum class HandOverKind { None, Edit, List };

// The kind of hand-over folder `name` is, by its whole name: "edit-" or "list-" and then three
// runs of decimal digits joined by "-"; None for any other name.
HandOverKind handOverKind(std::string_view name) {
    HandOverKind kind = HandOverKind::None;
    if (name.starts_with(kEditFolderPrefix)) kind = HandOverKind::Edit;
    if (name.starts_with(kListFolderPrefix)) kind = HandOverKind::List;
    if (kind == HandOverKind::None) return kind;
    name.remove_prefix(kEditFolderPrefix.size());
    for (int run = 0; run < 3; ++run) {
        const std::size_t end = run < 2 ? name.find('-') : name.size();
        if (end == std::string_view::npos || !fsdetail::decimalNumber(name.substr(0, end)))
            return HandOverKind::None;
        name.remove_prefix(run < 2 ? end + 1 : end);
    }
    return kind;
}

// Takes the lock that tells a hand-over folder is in use, without waiting. False when another
// descriptor holds it, and when the file system cannot tell (ENOLCK, EOPNOTSUPP on some network
// file systems): such a folder counts as in use.
bool lockFolder(int fd) noexcept {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Makes dir + prefix + "<pid>-<start>-<n>/" (n from `number`, or a new one should the name be
// taken), mode 0700, locked before it can be seen under that name. Throws IoError.
workfilesdetail::LockedFolder makeLockedFolder(const std::string& dir, std::string_view prefix,
                                               unsigned number) {
    std::string made;
    int err = EEXIST;
    for (int attempt = 0; attempt < 16 && err == EEXIST; ++attempt) {
        made = dir + fsdetail::temporaryName(kNewFolderPrefix);
        err = ::mkdir(toUtf8(made).c_str(), 0700) == 0 ? 0 : errno;
    }
    if (err != 0) fsdetail::throwIo(Failure::CreateFolder, made, err);
    const std::string native = toUtf8(made);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The umask may have taken bits from the folder: it is ours, so set them.
    if (!fd.valid() || ::fchmod(fd.get(), 0700) != 0) {
        err = errno;
        ::rmdir(native.c_str());
        fsdetail::throwIo(Failure::CreateFolder, made, err);
    }
    // A file system that cannot lock leaves the folder unlocked: sweeps then count it as in use.
    (void)lockFolder(fd.get());
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string named = dir + ownFolderName(prefix, number);
        if (renameNoReplace(made, named, &err)) return {named + "/", fd.release()};
        if (err != EEXIST) break;
        number = nextFolderNumber();  // a folder of the same name from another namespace's process
    }
    ::rmdir(native.c_str());
    fsdetail::throwIo(Failure::CreateFolder, dir + ownFolderName(prefix, number), err);
}

// The regular files in the open folder `fd` when it holds nothing else, all of them ours and no
// more than the bound; with the newest modification time among them and the folder's own in
// `newestMs`. Nothing when the folder holds anything else (or cannot be read).
std::optional<std::vector<std::string>> ownFilesOnly(int fd, std::int64_t& newestMs) {
    struct stat folder {};
    if (::fstat(fd, &folder) != 0) return std::nullopt;
    // The folder's own time, and its entries': never its parent's (".."), which changes with
    // every hand-over and every folder removed beside it.
    newestMs = FileTimeToDateTime(folder.st_mtim.tv_sec, folder.st_mtim.tv_nsec).totalMs();
    std::vector<std::string> files;
    bool onlyOwnFiles = true;
    const bool listed = fsdetail::forEachEntry(fd, [&](const char* name) {
        struct stat st {};
        onlyOwnFiles = files.size() < kMostEntriesPerFolder &&
                       ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
                       st.st_uid == ::geteuid();
        if (!onlyOwnFiles) return false;
        newestMs = std::max(newestMs, FileTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec).totalMs());
        files.emplace_back(name);
        return true;
    });
    if (!listed || !onlyOwnFiles) return std::nullopt;
    return files;
}

// Removes the folder `name` of the open folder `parentFd` (open as `fd`, locked by the caller)
// and the files in it, when it holds only regular files of ours, none of them (nor the folder)
// changed at or after `changedBeforeMs`. False when it stays.
bool removeOwnFolder(int parentFd, const std::string& name, int fd,
                     std::int64_t changedBeforeMs = std::numeric_limits<std::int64_t>::max()) {
    std::int64_t newestMs = 0;
    const std::optional<std::vector<std::string>> files = ownFilesOnly(fd, newestMs);
    if (!files || newestMs >= changedBeforeMs) return false;
    for (const std::string& file : *files)
        ::unlinkat(fd, file.c_str(), 0);
    // Only the folder that was looked at: not another one put under its name since.
    if (!fsdetail::namesOpenFile(parentFd, name.c_str(), fd)) return false;
    return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

// Looks at one hand-over folder of the work folder `workFd` and removes it when it was made by
// the suite and is abandoned (see workfiles.h).
void sweepFolder(int workFd, const std::string& name, HandOverKind kind, std::int64_t nowMs) {
    const FileDescriptor fd(::openat(workFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 07777) != 0700)
        return;
    if (!lockFolder(fd.get())) return;  // in use, or cannot be told
    // A round trip's copy goes as soon as its process has ended; a list only once a day has
    // passed, for a receiver that reads it late.
    removeOwnFolder(
        workFd, name, fd.get(),
        kind == HandOverKind::List ? nowMs - DateTime::kMsPerDay : std::numeric_limits<std::int64_t>::max());
}

void removeAbandonedIn(const std::string& nativeWorkFolder) {
    const FileDescriptor workFd(
        ::open(nativeWorkFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!workFd.valid()) return;
    // Only a folder of ours that no one else may change: what lies in it stays what we looked at.
    struct stat own {};
    if (::fstat(workFd.get(), &own) != 0 || own.st_uid != ::geteuid() || (own.st_mode & 022) != 0) return;
    std::vector<std::pair<std::string, HandOverKind>> folders;
    fsdetail::forEachEntry(workFd.get(), [&](const char* name) {
        const HandOverKind kind = handOverKind(name);
        if (kind != HandOverKind::None) folders.emplace_back(name, kind);
        return folders.size() < kMostFoldersPerSweep;
    });
    // The time is taken once: each folder is judged by its own age alone, so removing one (which
    // changes the work folder) makes no other look new.
    const std::int64_t now = clock().now().totalMs();
    for (const auto& [name, kind] : folders)
        sweepFolder(workFd.get(), name, kind, now);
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

namespace workfilesdetail {

LockedFolder::~LockedFolder() {
    if (fd_ >= 0) ::close(fd_);
}

LockedFolder::LockedFolder(LockedFolder&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

LockedFolder& LockedFolder::operator=(LockedFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

}  // namespace workfilesdetail

EditCopy::EditCopy(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    sweepOnFirstUse(dir);
    folder_ = makeLockedFolder(dir, kEditFolderPrefix, nextFolderNumber());
    try {
        path_ = createPrivateFile(folder_.path(), name, bytes);
    } catch (...) {
        ::rmdir(toUtf8(folder_.path()).c_str());
        throw;
    }
}

EditCopy::~EditCopy() {
    try {
        // Under the lock still held: the copy, what the external editor left beside it (a
        // backup, a swap file), and the folder. A folder that holds anything else stays, and
        // goes at a later start if it is then ours alone.
        const std::string folder = ExcludeTrailingPathDelimiter(folder_.path());
        const FileDescriptor parent(
            ::open(toUtf8(ExtractFilePath(folder)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (parent.valid()) removeOwnFolder(parent.get(), toUtf8(ExtractFileName(folder)), folder_.fd());
        CreatedFiles& registry = createdFiles();
        std::lock_guard lock(registry.mutex);
        registry.paths.erase(path_);
    } catch (...) {
        // Left for the sweep of a later start.
    }
}

std::string HandOverLists::write(std::string_view folder, std::string_view name, std::string_view bytes) {
    const std::string dir = checkedFolder(folder);
    checkName(dir, name);
    // The writer's folder while it stands where it was made; a new one for another base folder,
    // or when this one was taken away.
    bool reuse =
        !folder_.path().empty() && ExtractFilePath(ExcludeTrailingPathDelimiter(folder_.path())) == dir;
    if (reuse) reuse = fsdetail::namesOpenFile(AT_FDCWD, toUtf8(folder_.path()).c_str(), folder_.fd());
    if (!reuse) folder_ = makeLockedFolder(dir, kListFolderPrefix, nextFolderNumber());
    return createPrivateFile(folder_.path(), name, bytes);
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
        if (removed || errno == ENOENT) registry.paths.erase(it);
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
