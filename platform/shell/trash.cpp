/*
 * Places thrown-away entries by the desktop trash layout and reserves their names there. The usual
 * order is trashCanFor to choose a can, prepareTrashCan to make its files/ and info/ folders, and
 * reserveTrashName to claim a free name by creating the info file; releaseTrashName undoes the
 * reservation when the entry does not move. Paths come in as code page 932 and are converted to
 * UTF-8 for system calls; returned names are converted back.
 */
#include "platform/shell/trash.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <climits>

#include "platform/core/cp932.h"
#include "platform/fs/volume.h"
#include "platform/shell/shell_clipboard.h"

namespace sorvane::platform {

namespace {

// Longest name on the disk a thrown-away entry keeps, so that ".<n>.trashinfo" still fits.
constexpr std::size_t kLongestTrashName = 200;

// Avoids a doubled slash at the root: "/" and "a" give "/a", "/x" and "a" give "/x/a".
std::string join(const std::string& folder, std::string_view name) {
    return folder == "/" ? "/" + std::string(name) : folder + "/" + std::string(name);
}

// "a" gives ".", "/a" gives "/", "/x/a" gives "/x"; "/" gives itself, which the callers use to
// stop climbing.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// lstat, so a link to a folder does not count; with ownedByUs the owner must also be the effective
// user.
bool isRealFolder(const std::string& native, bool ownedByUs) {
    struct stat st {};
    return ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           (!ownedByUs || st.st_uid == ::geteuid());
}

// A trash folder of ours on a volume: a real folder (not a link) that is ours, made when missing.
bool ownTrashFolder(const std::string& cp932Path) {
    const std::string native = toUtf8(cp932Path);
    // An existing entry is accepted only when it is a real folder of ours, so a planted link or a
    // foreign folder is refused.
    if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return isRealFolder(native, true);
}

// Makes `native` and, with `parents`, the folders above it that are missing (mode 0700).
int makeFolder(const std::string& native, bool parents) {
    if (::mkdir(native.c_str(), 0700) == 0) return 0;
    if (errno == EEXIST) {
        struct stat st {};
        // Here stat follows links, so an existing link to a folder is accepted; prepareTrashCan
        // checks the parts of a volume trash separately.
        return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    }
    if (errno != ENOENT || !parents) return errno;
    const std::string parent = parentOf(native);
    // Only "/" and "." are their own parent, which ends the climb.
    if (parent == native) return ENOENT;
    if (const int err = makeFolder(parent, true)) return err;
    // EEXIST is accepted in case another process made the folder in between.
    return ::mkdir(native.c_str(), 0700) == 0 || errno == EEXIST ? 0 : errno;
}

// Climbs from the trash path, e.g. from a missing ".../share/Trash" to ".../share", until volumeOf
// answers or the root is passed.
std::optional<dev_t> homeVolume(std::string homeTrash) {
    // The user's trash may not be made yet: the nearest folder of it that is there tells.
    for (;;) {
        if (const auto volume = volumeOf(homeTrash)) return volume;
        const std::string parent = parentOf(homeTrash);
        if (parent == homeTrash) return std::nullopt;
        homeTrash = parent;
    }
}

}  // namespace

std::optional<TrashCan> trashCanFor(const std::string& path, const std::string& homeTrash) {
    const auto volume = volumeOf(path);
    if (!volume) return std::nullopt;
    // An unknown home volume is nullopt and never equals the entry's volume.
    if (homeVolume(homeTrash) == volume) return TrashCan{homeTrash, {}, false};
    const std::string top = volumeTop(parentOf(path));
    if (!top.empty()) {
        const std::string uid = std::to_string(::geteuid());
        const std::string shared = join(top, ".Trash");
        struct stat st {};
        // The shared .Trash must be a real folder with the sticky bit; otherwise, or if our uid
        // folder there is refused, .Trash-<uid> is tried.
        if (::lstat(toUtf8(shared).c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 &&
            ownTrashFolder(join(shared, uid)))
            return TrashCan{join(shared, uid), top, false};
        if (ownTrashFolder(join(top, ".Trash-" + uid)))
            return TrashCan{join(top, ".Trash-" + uid), top, false};
    }
    // No volume trash usable: the user's trash, reached by copy.
    return TrashCan{homeTrash, {}, true};
}

int prepareTrashCan(const TrashCan& can) {
    const std::string folder = toUtf8(can.folder);
    // Parents are made only for the user's trash; a chosen volume trash already exists from
    // trashCanFor.
    if (const int err = makeFolder(folder, can.top.empty())) return err;
    for (const char* part : {"files", "info"}) {
        const std::string native = join(folder, part);
        if (const int err = makeFolder(native, false)) return err;
        // Inside a volume's trash nothing is followed elsewhere.
        if (!can.top.empty() && !isRealFolder(native, true)) return EACCES;
    }
    return 0;
}

std::string trashInfoPath(const TrashCan& can, const std::string& path) {
    const std::string native = toUtf8(path);
    if (can.top.empty()) return percentEncodedBytes(native);
    char buffer[PATH_MAX];
    const std::string parent = parentOf(native);
    // The parent is resolved so links along the path map to where the entry is on the volume; the
    // entry's own name is kept unresolved.
    if (::realpath(parent.c_str(), buffer) == nullptr) return percentEncodedBytes(native);
    const std::string folder = buffer;
    const std::string location = (folder == "/" ? std::string() : folder) + "/" + baseName(native);
    const std::string top = toUtf8(can.top);
    // Length of top plus its slash, or 1 for top "/": top "/mnt/usb" and location "/mnt/usb/d/f"
    // give "d/f".
    const std::size_t cut = top == "/" ? 1 : top.size() + 1;
    // A location that is top itself or does not start with top falls back to the absolute path.
    if (location.size() <= cut || location.compare(0, top.size(), top) != 0)
        return percentEncodedBytes(native);
    return percentEncodedBytes(location.substr(cut));
}

std::optional<std::string> reserveTrashName(const TrashCan& can, const std::string& path, int& error) {
    std::string name = toUtf8(baseName(path));
    // Capped in bytes so ".<n>.trashinfo" still fits in a file name.
    if (name.size() > kLongestTrashName) name.resize(kLongestTrashName);
    const std::string files = join(toUtf8(can.folder), "files");
    const std::string info = join(toUtf8(can.folder), "info");
    // Built once, so every candidate name carries the same DeletionDate.
    const std::string text =
        "[Trash Info]\nPath=" + trashInfoPath(can, path) + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + "\n";
    // Tries "name", "name.2" up to "name.9999", then gives up with EEXIST.
    for (int n = 1; n < 10000; ++n) {
        const std::string stem = n == 1 ? name : name + "." + std::to_string(n);
        struct stat st {};
        // Anything already in files/, even a dangling link, makes this name taken.
        if (::lstat(join(files, stem).c_str(), &st) == 0) continue;
        const int fd = ::open(join(info, stem + ".trashinfo").c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Another writer took this name first: try the next one.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            error = errno;
            return std::nullopt;
        }
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // A short write that left errno at 0 is reported as EIO.
        error = written ? 0 : errno != 0 ? errno : EIO;
        // A close failure counts only when the write itself succeeded.
        if (::close(fd) != 0 && written) error = errno;
        if (error != 0) {
            ::unlink(join(info, stem + ".trashinfo").c_str());
            return std::nullopt;
        }
        return fromUtf8(stem);
    }
    error = EEXIST;
    return std::nullopt;
}

// Removing the info file is what frees the name for the next reservation.
void releaseTrashName(const TrashCan& can, const std::string& name) {
    ::unlink(join(join(toUtf8(can.folder), "info"), toUtf8(name) + ".trashinfo").c_str());
}

}  // namespace sorvane::platform
