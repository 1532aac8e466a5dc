/*
 * Records a file's device, inode, size and modification and change times from stat, and compares
 * two such records to tell whether a file was replaced or rewritten since the first was taken.
 * Lookups by path report a failure through the error field and never throw.
 */
#include "platform/fs/file_identity.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/fs/file_clock.h"

namespace sorvane::platform {

bool FileIdentity::unchanged(const FileIdentity& other) const noexcept {
    // Every part must match, so a replaced entry, a new size or any moved time stamp reads as a
    // change.
    return sameEntry(other) && size == other.size && sameTime(modified, other.modified) &&
           sameTime(changed, other.changed);
}

bool FileIdentity::sameEntry(const FileIdentity& other) const noexcept {
    // Two missing files are never the same entry, even though their device and inode fields are
    // both zero.
    return exists && other.exists && device == other.device && inode == other.inode;
}

FileIdentity identityOf(const struct stat& st) noexcept {
    FileIdentity identity;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = st.st_size;
    identity.modified = st.st_mtim;
    identity.changed = st.st_ctim;
    return identity;
}

FileIdentity nativeFileIdentity(const std::string& utf8Path) noexcept {
    struct stat st {};
    if (::stat(utf8Path.c_str(), &st) != 0) {
        FileIdentity missing;
        missing.error = errno;
        return missing;
    }
    return identityOf(st);
}

FileIdentity fileIdentity(std::string_view cp932Path) noexcept {
    try {
        return nativeFileIdentity(toUtf8(cp932Path));
    } catch (...) {
        FileIdentity missing;
        missing.error = ENOMEM;
        return missing;
    }
}

}  // namespace sorvane::platform
