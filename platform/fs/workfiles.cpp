#include "platform/fs/workfiles.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/core/cp932.h"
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
    if (!made && errno != EEXIST) fsdetail::throwIo("Cannot create folder", path, errno);
    FileDescriptor fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        // ELOOP or ENOTDIR: a link or a file stands where the folder belongs.
        const int err = errno == ELOOP || errno == ENOTDIR ? EEXIST : errno;
        fsdetail::throwIo("Work folder is not a private folder", path, err);
    }
    // The umask may have taken bits from a folder made just now; it is ours, so set them.
    if (made && ::fchmod(fd.get(), 0700) != 0) fsdetail::throwIo("Cannot create folder", path, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fsdetail::throwIo("Cannot create folder", path, errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        fsdetail::throwIo("Work folder is not a private folder", path, EPERM);
    }
}

std::string checkedFolder(std::string_view folder) {
    if (!usableFolder(folder)) fsdetail::throwIo("Cannot create file in folder", folder, ENOENT);
    return IncludeTrailingPathDelimiter(folder);
}

void checkName(std::string_view folder, std::string_view name) {
    if (!validNewName(name))
        fsdetail::throwIo("Invalid file name", std::string(folder) + std::string(name), EINVAL);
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
    if (home.empty()) fsdetail::throwIo("Cannot create folder", "~/" + std::string(fallback), ENOENT);
    return ExcludeTrailingPathDelimiter(fromUtf8(home) + "/" + std::string(fallback));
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
    return folder;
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
    if (!fd.valid()) fsdetail::throwIo("Cannot create file", path, errno);
    int err = 0;
    if (!fsdetail::writeAll(fd.get(), bytes)) err = errno;
    if (!fd.close() && !err) err = errno;
    if (err) {
        ::unlink(native.c_str());
        fsdetail::throwIo("Cannot write file", path, err);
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
            fsdetail::throwIo("Cannot create folder", level, errno);
        }
        if (slash == std::string::npos) break;
    }
    if (!directoryExists(folder)) fsdetail::throwIo("Cannot create folder", folder, ENOTDIR);
    return folder + "/";
}

std::string downloadFolder() {
    const std::string cache = baseDirectory("XDG_CACHE_HOME", ".cache");
    if (::mkdir(toUtf8(cache).c_str(), 0700) != 0 && errno != EEXIST) {
        fsdetail::throwIo("Cannot create folder", cache, errno);
    }
    const std::string folder = cache + "/aozora/";
    ensurePrivateFolder(folder);
    return folder;
}

}  // namespace sorvane::platform
