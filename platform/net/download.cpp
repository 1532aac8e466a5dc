/*
 * Saves a fetched body into a folder: the last URL field gives the name, the bytes go into a new
 * temporary file in the target folder, are flushed and closed, and then one rename puts them under
 * the final name. Paths are built in code page 932 and converted to UTF-8 only for the system
 * calls.
 */
#include "platform/net/download.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/paths.h"
#include "platform/fs/posix_io.h"
#include "platform/fs/rename.h"
#include "platform/net/http_fetch.h"

namespace sorvane::platform {

std::optional<std::string> downloadNameFromUrl(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    // windowsToPosixPath changes only "\" delimiters (never the second byte of a character).
    if (!validNewName(name) || name.find(':') != std::string_view::npos || windowsToPosixPath(name) != name)
        return std::nullopt;
    return std::string(name);
}

std::string saveDownload(std::string_view folder, std::string_view name, std::string_view bytes,
                         ExistingDownload existing) {
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    const std::string path = dir + std::string(name);
    // The path is built first so that an invalid-name error can still name the place.
    if (folder.empty() || !validNewName(name))
        fsdetail::throwFailure(Failure::CreateFile, path, invalidNameReason(), EINVAL);
    const std::string nativeDir = toUtf8(dir);

    std::string temporaryName;  // ASCII: the same in code page 932 and UTF-8
    std::string temporary;
    fsdetail::FileDescriptor fd;
    // O_EXCL makes each open take a fresh name. Only a name already taken (EEXIST) leads to
    // another try, up to 100 in all; any other error stops the loop at once.
    for (int attempt = 0; attempt < 100 && !fd.valid(); ++attempt) {
        temporaryName = fsdetail::temporaryName(".sorvane-download-");
        temporary = nativeDir + temporaryName;
        fd = fsdetail::FileDescriptor(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid() && errno != EEXIST) break;
    }
    // errno is the last open's here: EEXIST after 100 taken names.
    if (!fd.valid()) fsdetail::throwIo(Failure::CreateFile, path, errno);

    int err = 0;
    // Each step runs only while no earlier one has failed, so err keeps the first errno.
    if (!fsdetail::writeAll(fd.get(), bytes)) err = errno;
    if (!err && ::fsync(fd.get()) != 0) err = errno;
    if (!fd.close() && !err) err = errno;
    if (!err) {
        if (existing == ExistingDownload::Replace) {
            // rename() replaces whatever holds the name, a planted link too, and never follows it.
            if (::rename(temporary.c_str(), toUtf8(path).c_str()) != 0) err = errno;
        } else if (!renameNoReplace(dir + temporaryName, path, &err)) {
            // A failure that left no errno still counts as one.
            if (err == 0) err = EIO;
        }
    }
    // Any failure removes the temporary file, and the final name is never touched.
    if (err) {
        ::unlink(temporary.c_str());
        fsdetail::throwIo(Failure::SaveFile, path, err);
    }
    return path;
}

std::string downloadFile(std::string_view url, std::string_view folder, const HttpOptions& options,
                         ExistingDownload existing) {
    const std::optional<std::string> name = downloadNameFromUrl(url);
    if (!name)
        fsdetail::throwFailure(Failure::SaveFile, url, ansi("URL からファイル名が分かりません。"), EINVAL);
    return saveDownload(folder, *name, httpGetWithLocalLoop(url, options), existing);
}

}  // namespace sorvane::platform
