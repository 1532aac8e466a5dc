/*
 * Extracts a ZIP archive, from a file or from bytes in memory, into a folder. extractArchive makes
 * and opens the folder without following a link, then an Extractor visits the entries in index
 * order: each passes the include and exclude patterns, the name rule, a type and encryption check
 * and the size and ratio caps, and is then written relative to the folder's descriptor through
 * openat with O_NOFOLLOW. The bytes written so far (total_) are shared by all entries for the
 * archive-wide caps. Every outcome goes into one UnzipResult: written paths, skipped names and
 * refused entries with their reasons.
 */
#include "platform/net/unzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/listing.h"
#include "platform/fs/posix_io.h"

namespace sorvane::platform {

using fsdetail::FileDescriptor;

namespace {

struct ZipCloser {
    void operator()(zip_t* archive) const noexcept { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const noexcept { zip_fclose(file); }
};
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

std::string zipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool selected(std::string_view name, const UnzipOptions& options) {
    // An empty include list takes every name; an exclude match drops a name even when it is
    // included.
    const auto matches = [name](const std::string& pattern) { return matchesPattern(name, pattern); };
    if (!options.include.empty() && std::none_of(options.include.begin(), options.include.end(), matches))
        return false;
    return std::none_of(options.exclude.begin(), options.exclude.end(), matches);
}

bool hasHighBytes(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The entry's name as code page 932. libzip hands back a name it knows to be UTF-8 (general
// purpose flag bit 11, or an Info-ZIP Unicode path field) unchanged in strict mode and converts
// any other non-ASCII name from code page 437, so the two readings agree exactly for UTF-8.
std::optional<std::string> entryName(zip_t* archive, zip_uint64_t index) {
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_RAW);
    if (!raw) return std::nullopt;
    std::string name(raw);
    // A pure ASCII name reads the same in code page 932 and UTF-8.
    if (!hasHighBytes(name)) return name;
    const char* strict = zip_get_name(archive, index, ZIP_FL_ENC_STRICT);
    // Raw and strict readings agree only for a name libzip holds as UTF-8; any other name with
    // high bytes is taken as code page 932 as it stands.
    if (strict && name == strict) return fromUtf8(name);
    return name;
}

// Opens (making it when missing) each of the first `count` folders of `parts` below `root`,
// never through a link. Returns the innermost folder, or an invalid descriptor with the errno in
// `*error`; `createdLast` tells whether the innermost one was made now.
FileDescriptor openFolders(int root, const std::vector<std::string>& parts, std::size_t count, int* error,
                           bool* createdLast = nullptr) {
    // The caller's descriptor is duplicated so that closing the folders opened here never closes
    // root.
    FileDescriptor current(::dup(root));
    *error = current.valid() ? 0 : errno;
    for (std::size_t i = 0; i < count && current.valid(); ++i) {
        const std::string native = toUtf8(parts[i]);
        const bool made = ::mkdirat(current.get(), native.c_str(), 0777) == 0;
        // EEXIST is accepted: an existing folder is opened below, and anything else of that name
        // then fails at openat.
        if (!made && errno != EEXIST) {
            *error = errno;
            return FileDescriptor();
        }
        // Set on every step, so it ends up telling about the innermost folder only; with count 0
        // it stays as given.
        if (createdLast) *createdLast = made;
        FileDescriptor next(
            ::openat(current.get(), native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            // ELOOP: a link stands where the folder belongs; report it as a file would be.
            *error = errno == ELOOP ? ENOTDIR : errno;
            return next;
        }
        current = std::move(next);
    }
    return current;
}

class Extractor final {
public:
    Extractor(zip_t* archive, int root, std::string folder, std::uint64_t archiveBytes,
              const UnzipOptions& options, UnzipResult& result)
        : archive_(archive),
          root_(root),
          folder_(std::move(folder)),
          archiveBytes_(std::max<std::uint64_t>(archiveBytes, 1)),
          options_(options),
          result_(result) {}

    void run() {
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        // When libzip cannot count the entries, nothing is extracted and the status is left as it
        // is.
        if (count < 0) return;
        // The entry cap is checked before anything is written, so a refused archive leaves the
        // folder untouched.
        if (static_cast<std::uint64_t>(count) > options_.maxEntries) {
            result_.status = UnzipStatus::TooManyEntries;
            result_.message =
                std::to_string(count) + " entries (at most " + std::to_string(options_.maxEntries) + ")";
            return;
        }
        for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index)
            extract(index);
    }

private:
    void refuse(const std::string& name, UnzipRefusal reason, int error = 0) {
        result_.refused.push_back(RefusedEntry{name, reason, error});
    }

    std::string fullPath(const EntryName& checked) const {
        // folder_ ends in "/": "out/" with the parts "a" and "b.txt" gives "out/a/b.txt", and a
        // folder entry keeps its trailing "/".
        std::string path = folder_;
        for (std::size_t i = 0; i < checked.parts.size(); ++i) {
            if (i) path += '/';
            path += checked.parts[i];
        }
        if (checked.folder) path += '/';
        return path;
    }

    void extract(zip_uint64_t index) {
        const std::optional<std::string> name = entryName(archive_, index);
        // A name libzip cannot give is recorded under an empty name.
        if (!name) return refuse({}, UnzipRefusal::BadName);
        if (!selected(*name, options_)) {
            result_.skipped.push_back(*name);
            return;
        }
        const EntryName checked = checkEntryName(*name);
        if (!checked.accepted) return refuse(*name, checked.refusal);

        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive_, index, 0, &st) != 0) return refuse(*name, UnzipRefusal::Damaged);

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive_, index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // A Unix system keeps the file type in the top 16 bits of the external attributes; 0
            // means no type was recorded and is let through.
            const mode_t type = static_cast<mode_t>(attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) return refuse(*name, UnzipRefusal::Link);
            if (type != 0 && type != S_IFREG && type != S_IFDIR) return refuse(*name, UnzipRefusal::NotAFile);
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse(*name, UnzipRefusal::Encrypted);

        if (checked.folder) return makeFolder(*name, checked);
        extractFile(index, *name, checked, st);
    }

    void makeFolder(const std::string& name, const EntryName& checked) {
        bool created = false;
        int error = 0;
        const FileDescriptor dir = openFolders(root_, checked.parts, checked.parts.size(), &error, &created);
        if (!dir.valid()) return refuse(name, UnzipRefusal::WriteFailed, error);
        // A folder that was already there is not listed as written.
        if (created) result_.written.push_back(fullPath(checked));
    }

    void extractFile(zip_uint64_t index, const std::string& name, const EntryName& checked,
                     const zip_stat_t& st) {
        if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0))
            return refuse(name, UnzipRefusal::Unsupported);
        // total_ never exceeds maxTotalBytes, since copyData writes at most room bytes, so this
        // cannot wrap.
        const std::uint64_t room = options_.maxTotalBytes - total_;
        // The declared sizes are checked before the file is made; copyData checks the actual bytes
        // again as they come.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > room) return refuse(name, UnzipRefusal::TooLarge);
        if ((st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE) &&
            expandsTooMuch(st.size, st.comp_size))
            return refuse(name, UnzipRefusal::RatioTooHigh);

        int error = 0;
        const FileDescriptor dir = openFolders(root_, checked.parts, checked.parts.size() - 1, &error);
        if (!dir.valid()) return refuse(name, UnzipRefusal::WriteFailed, error);
        const std::string leaf = toUtf8(checked.parts.back());
        FileDescriptor out(
            ::openat(dir.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out.valid()) {
            error = errno;
            // O_EXCL with O_NOFOLLOW refuses any existing name, a link included, as Exists; the
            // existing file is kept.
            return refuse(name, error == EEXIST ? UnzipRefusal::Exists : UnzipRefusal::WriteFailed, error);
        }

        std::optional<UnzipRefusal> failure = copyData(index, out.get(), room, st);
        // errno is read right after copyData, before close or unlinkat can change it.
        error = failure == UnzipRefusal::WriteFailed ? errno : 0;
        if (!failure && !out.close()) {
            failure = UnzipRefusal::WriteFailed;
            error = errno;
        }
        if (failure) {
            // The file was made by this call (O_EXCL): a part of it is no use to anyone.
            ::unlinkat(dir.get(), leaf.c_str(), 0);
            return refuse(name, *failure, error);
        }
        if (st.valid & ZIP_STAT_MTIME) {
            // The entry's time becomes both the access and the modification time; a failure here
            // is ignored.
            const std::array<timespec, 2> times{timespec{st.mtime, 0}, timespec{st.mtime, 0}};
            ::utimensat(dir.get(), leaf.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
        }
        result_.written.push_back(fullPath(checked));
    }

    // Whether `written` bytes out of `compressed` bytes expand more than ordinary data does (only
    // once `written` has reached the size from which the ratio counts).
    bool expandsTooMuch(std::uint64_t written, std::uint64_t compressed) const {
        // The product is computed in 128 bits so it cannot overflow: with maxRatio 200 and 1000
        // compressed bytes, more than 200000 bytes written counts as too much once ratioCheckFrom
        // is reached.
        return written >= options_.ratioCheckFrom &&
               written >
                   static_cast<unsigned __int128>(options_.maxRatio) * std::max<std::uint64_t>(compressed, 1);
    }

    // Streams the entry into `fd`, at most `room` bytes. The caps count the bytes as they are
    // written, whatever the archive declares: an entry that yields more than its declared size is
    // damaged, and the ratio is checked for the entry and for everything written from the archive.
    // errno is kept for WriteFailed.
    std::optional<UnzipRefusal> copyData(zip_uint64_t index, int fd, std::uint64_t room,
                                         const zip_stat_t& st) {
        const ZipFile file(zip_fopen_index(archive_, index, 0));
        if (!file) return UnzipRefusal::Damaged;
        const bool sized = (st.valid & ZIP_STAT_SIZE) != 0;
        const std::uint64_t compressed =
            std::min((st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : archiveBytes_, archiveBytes_);
        std::array<char, 64 * 1024> buffer{};
        std::uint64_t copied = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
            if (got < 0) return UnzipRefusal::Damaged;
            if (got == 0) break;
            const auto bytes = static_cast<std::uint64_t>(got);
            // An entry that yields more than its declared size is treated as damaged.
            if (sized && bytes > st.size - copied) return UnzipRefusal::Damaged;
            if (bytes > room - copied) return UnzipRefusal::TooLarge;
            // The entry's own ratio and the ratio of everything written from the archive are both
            // checked before each chunk is written.
            if (expandsTooMuch(copied + bytes, compressed) ||
                expandsTooMuch(total_ + copied + bytes, archiveBytes_))
                return UnzipRefusal::RatioTooHigh;
            if (!fsdetail::writeAll(fd, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
                return UnzipRefusal::WriteFailed;
            copied += bytes;
        }
        // Only a finished entry adds to total_; bytes of a refused entry do not count against
        // later ones.
        total_ += copied;
        return std::nullopt;
    }

    zip_t* archive_;
    int root_;
    std::string folder_;          // with a trailing "/"
    std::uint64_t archiveBytes_;  // size of the whole archive: no entry holds more compressed data
    const UnzipOptions& options_;
    UnzipResult& result_;
    std::uint64_t total_ = 0;
};

bool isLink(const std::string& nativePath) {
    struct stat st {};
    return ::lstat(nativePath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

UnzipResult extractArchive(zip_t* archive, std::uint64_t archiveBytes, std::string_view folder,
                           const UnzipOptions& options) {
    UnzipResult result;
    const std::string dir = IncludeTrailingPathDelimiter(folder);
    const std::string native = toUtf8(dir);
    // An empty folder is reported as ENOENT; an existing folder is used as it is.
    if (folder.empty() || (::mkdir(native.c_str(), 0777) != 0 && errno != EEXIST)) {
        result.status = UnzipStatus::CannotUseFolder;
        result.folder = dir;
        result.error = folder.empty() ? ENOENT : errno;
        result.message = "cannot create folder \"" + toUtf8(dir) + "\": " + std::strerror(result.error);
        return result;
    }
    // A link where the folder belongs would put the files wherever it points.
    const std::string leaf = toUtf8(ExcludeTrailingPathDelimiter(folder));
    const FileDescriptor root(::open(leaf.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.valid()) {
        const int error = errno;
        result.status = UnzipStatus::CannotUseFolder;
        result.folder = dir;
        result.error = error;
        // A link can show as ELOOP or, with O_DIRECTORY, as ENOTDIR; lstat tells the second case
        // apart from an ordinary file.
        result.folderIsLink = error == ELOOP || (error == ENOTDIR && isLink(leaf));
        result.message = result.folderIsLink
                             ? "folder \"" + toUtf8(dir) + "\" is a symbolic link"
                             : "cannot open folder \"" + toUtf8(dir) + "\": " + std::strerror(error);
        return result;
    }
    Extractor(archive, root.get(), dir, archiveBytes, options, result).run();
    return result;
}

UnzipResult cannotOpen(std::string message) {
    UnzipResult result;
    result.status = UnzipStatus::CannotOpenArchive;
    result.message = std::move(message);
    return result;
}

}  // namespace

std::string refusalReason(const RefusedEntry& entry, const UnzipOptions& options) {
    // The reason names the caps of the options the archive was read with.
    return refusalReason(entry.reason, entry.error, options.maxTotalBytes, options.maxRatio);
}

UnzipResult unzipFile(std::string_view archivePath, std::string_view folder, const UnzipOptions& options) {
    int error = 0;
    const ZipArchive archive(zip_open(toUtf8(archivePath).c_str(), ZIP_RDONLY, &error));
    if (!archive)
        return cannotOpen("cannot open archive \"" + std::string(archivePath) + "\": " + zipErrorText(error));
    struct stat st {};
    // When stat fails the size is 0, which Extractor counts as 1 byte.
    const std::uint64_t size =
        ::stat(toUtf8(archivePath).c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return extractArchive(archive.get(), size, folder, options);
}

UnzipResult unzipBytes(std::string_view bytes, std::string_view folder, const UnzipOptions& options) {
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip does not free the bytes; they are read only while the archive is open,
    // within this call.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return cannotOpen("cannot read archive: " + text);
    }
    const ZipArchive archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        // The source has to be freed here because the archive did not open and so never took it.
        zip_source_free(source);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return cannotOpen("cannot read archive: " + text);
    }
    zip_error_fini(&error);
    return extractArchive(archive.get(), bytes.size(), folder, options);
}

}  // namespace sorvane::platform
