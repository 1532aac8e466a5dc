#include "platform/fs/rename.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

using fsdetail::FileDescriptor;

namespace {

bool fail(int* error, int err) noexcept {
    if (error) *error = err;
    errno = err;
    return false;
}

}  // namespace

int fsdetail::renameWithoutFlag(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) {
        if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
        if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    }
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

int renameNative(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno == EINVAL || errno == ENOSYS) return fsdetail::renameWithoutFlag(from, to);
    return errno;
}

// --- copying across file systems ----------------------------------------------------------------

// Removes what lies at `path` without following links: a folder with its contents.
void removeTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(path.c_str());
        return;
    }
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
    }
    for (const std::string& name : names)
        removeTree(path + "/" + name);
    ::rmdir(path.c_str());
}

// Removes the source after a complete copy; the first failure is reported.
int removeSourceTree(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 ? 0 : errno;
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return errno;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        if (const int err = removeSourceTree(path + "/" + name)) return err;
    }
    return ::rmdir(path.c_str()) == 0 ? 0 : errno;
}

int copyRegular(const std::string& from, const std::string& to, const struct stat& st, bool& created,
                CopyWatch* watch) {
    FileDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!in.valid()) return errno;
    FileDescriptor out(
        ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777));
    if (!out.valid()) return errno;
    created = true;
    char buffer[65536];
    std::int64_t copied = 0;
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        if (!fsdetail::writeAll(out.get(), std::string_view(buffer, static_cast<std::size_t>(n))))
            return errno;
        copied += n;
        if (watch) watch->copied(n);
    }
    struct stat written {};
    if (::fstat(out.get(), &written) != 0) return errno;
    if (copied != st.st_size || written.st_size != st.st_size) return EIO;  // changed while copied
    if (::fchmod(out.get(), st.st_mode & 07777) != 0) return errno;
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    if (::fsync(out.get()) != 0) return errno;
    return out.close() ? 0 : errno;
}

// Copies `from` to the free name `to`; `created` tells whether `to` itself was made, so that a
// failed copy removes only what it made.
int copyTree(const std::string& from, const std::string& to, std::vector<std::pair<dev_t, ino_t>>& chain,
             bool& created, CopyWatch* watch) {
    created = false;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return errno;
    if (S_ISREG(st.st_mode)) {
        const int err = copyRegular(from, to, st, created, watch);
        if (err == 0 && watch) watch->entryDone();
        return err;
    }
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) >= target.size()) return EIO;  // grew meanwhile
        target[static_cast<std::size_t>(n)] = '\0';
        if (::symlink(target.data(), to.c_str()) != 0) return errno;
        created = true;
        if (watch) watch->entryDone();
        return 0;
    }
    if (!S_ISDIR(st.st_mode)) return EINVAL;  // FIFO, device, socket
    const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
    if (std::find(chain.begin(), chain.end(), id) != chain.end()) return ELOOP;
    if (::mkdir(to.c_str(), 0700) != 0) return errno;
    created = true;
    std::vector<std::string> names;
    DIR* dir = ::opendir(from.c_str());
    if (!dir) return errno;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    chain.push_back(id);
    for (const std::string& name : names) {
        if (watch && watch->stopRequested()) return ECANCELED;
        bool made = false;
        if (const int err = copyTree(from + "/" + name, to + "/" + name, chain, made, watch)) return err;
    }
    chain.pop_back();
    return ::chmod(to.c_str(), st.st_mode & 07777) == 0 ? 0 : errno;
}

}  // namespace

namespace fsdetail {

int copyWhole(const std::string& from, const std::string& to, CopyWatch* watch) {
    struct stat target {};
    if (::lstat(to.c_str(), &target) == 0) return EEXIST;
    std::vector<std::pair<dev_t, ino_t>> chain;
    bool created = false;
    if (const int err = copyTree(from, to, chain, created, watch)) {
        // A stopped copy keeps the entries it finished; each of them is whole.
        if (created && err != ECANCELED) removeTree(to);
        return err;
    }
    return 0;
}

int moveByCopy(const std::string& from, const std::string& to, CopyWatch* watch) {
    if (const int err = copyWhole(from, to, watch)) return err;
    return removeSourceTree(from);
}

}  // namespace fsdetail

bool validNewName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto b = static_cast<unsigned char>(c);
        // "/", NUL and control bytes never occur inside a double-byte character.
        if (b == '/' || b < 0x20 || b == 0x7F) return false;
    }
    try {
        return toUtf8(name).size() <= 255;
    } catch (...) {
        return false;
    }
}

bool renameNoReplace(std::string_view from, std::string_view to, int* error) noexcept {
    try {
        if (from.empty() || to.empty()) return fail(error, ENOENT);
        const std::string src = toUtf8(from);
        const std::string dst = toUtf8(to);
        if (fsdetail::samePath(from, to)) {
            // renameat2 reports EEXIST even for the same entry; spelled alike through a link's
            // "..", though, it may be another place, so the entries are compared.
            struct stat a {
            }, b{};
            if (::lstat(src.c_str(), &a) != 0) return fail(error, errno);
            if (::lstat(dst.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
        }
        if (const int err = renameNative(src, dst)) return fail(error, err);
        return true;
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

bool moveFile(std::string_view from, std::string_view to, int* error, CopyWatch* watch) noexcept {
    try {
        if (from.empty() || to.empty()) return fail(error, ENOENT);
        if (fsdetail::samePath(from, to)) return renameNoReplace(from, to, error);
        const std::string src = toUtf8(from);
        const std::string dst = toUtf8(to);
        const int err = renameNative(src, dst);
        if (err == 0) return true;
        if (err != EXDEV) return fail(error, err);

        if (const int copyErr = fsdetail::moveByCopy(src, dst, watch)) return fail(error, copyErr);
        return true;
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

bool copyEntry(std::string_view from, std::string_view to, int* error, CopyWatch* watch) noexcept {
    try {
        if (from.empty() || to.empty()) return fail(error, ENOENT);
        if (const int err = fsdetail::copyWhole(toUtf8(from), toUtf8(to), watch)) return fail(error, err);
        return true;
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

}  // namespace sorvane::platform
