/*
 * Renames and moves that never replace an entry, plus one rename that does. Each entry point takes
 * code-page-932 paths, converts them to UTF-8 and reports through fail, which sets both `*error`
 * and errno, so callers may read either. renameNoReplace treats one entry under two spellings as
 * success, then goes through renameNative: renameat2 with RENAME_NOREPLACE, or renameWithoutFlag
 * where the flag is unknown. moveFile hands the work to moveTree and reduces its TreeTransfer to
 * one errno. Any exception becomes ENOMEM.
 */
#include "platform/fs/rename.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/core/cp932.h"
#include "platform/core/list_field.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/tree_copy.h"
#include "platform/fs/volume.h"

namespace sorvane::platform {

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
        // link() fails with EEXIST when `to` exists, so nothing can be replaced; only after it
        // succeeds is the old name dropped.
        if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str()) == 0 ? 0 : errno;
        // EPERM and EOPNOTSUPP mean no hard links here, so the checked rename below is tried; any
        // other error, EEXIST included, is the answer.
        if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    }
    struct stat target {};
    // lstat, so a dangling link at `to` still counts as taken.
    if (::lstat(to.c_str(), &target) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

int renameNative(const std::string& from, const std::string& to) {
    if (const int err = fsdetail::crossesStandInVolume(from, to)) return err;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // The kernel or file system lacks the flag.
    if (errno == EINVAL || errno == ENOSYS) return fsdetail::renameWithoutFlag(from, to);
    return errno;
}

}  // namespace

bool validNewName(std::string_view name) noexcept {
    if (name.empty() || name == "." || name == "..") return false;
    // "/", NUL and control bytes never occur inside a double-byte character.
    if (name.find('/') != std::string_view::npos || holdsControlCharacter(name)) return false;
    try {
        // The 255 limit is counted in UTF-8 bytes on the disk; a name that fails to convert throws
        // and is refused.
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
            // Same device and inode: the entry is already there, so nothing moves. Otherwise
            // renameNative answers, with EEXIST.
            if (::lstat(dst.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) return true;
        }
        if (const int err = renameNative(src, dst)) return fail(error, err);
        return true;
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

bool renameReplacing(std::string_view from, std::string_view to, int* error) noexcept {
    try {
        if (from.empty() || to.empty()) return fail(error, ENOENT);
        const std::string src = toUtf8(from);
        const std::string dst = toUtf8(to);
        if (const int err = fsdetail::crossesStandInVolume(src, dst)) return fail(error, err);
        if (::rename(src.c_str(), dst.c_str()) != 0) return fail(error, errno);
        return true;
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

bool moveFile(std::string_view from, std::string_view to, int* error, CopyWatch* watch) noexcept {
    try {
        if (from.empty() || to.empty()) return fail(error, ENOENT);
        const TreeTransfer moved = moveTree(from, to, watch);
        // `renamed` means one rename did it all; `whole` means a copy finished entirely.
        if (moved.renamed || moved.whole()) return true;
        int err = moved.failure;
        // Without a failure code the first left-out entry's errno is used; none at all gives
        // ECANCELED after a stop, else EIO.
        if (err == 0 && !moved.leftOut.empty()) err = moved.leftOut.front().error;
        if (err == 0) err = moved.stopped ? ECANCELED : EIO;  // EIO: changed while it was moved
        if (err == kSpecialEntry) err = EINVAL;
        if (err == kIntoItself) err = ELOOP;
        return fail(error, err);
    } catch (...) {
        return fail(error, ENOMEM);
    }
}

}  // namespace sorvane::platform
