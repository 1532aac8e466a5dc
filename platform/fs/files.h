#pragma once
// Files and folders: existence, folders, metadata, space, whole-file reads and writes.
// Every path taken or given is code page 932; it is converted to UTF-8 at the system call.
// Existence checks never throw; reads and writes throw IoError with the errno of the failure.
//
// Including this header also gives listings and walks (listing.h), temporary and private work
// files (workfiles.h), and rename and move (rename.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/fileinfo.h"
#include "platform/fs/listing.h"
#include "platform/fs/rename.h"
#include "platform/fs/workfiles.h"

namespace sorvane::platform {

// How the existence checks read the path: as spelled, or as a path from data (resolveDataPath).
enum class PathSpelling { Exact, FromData };

// --- existence (never throw) ------------------------------------------------------------------

// An entry that is not a folder (links followed; a dangling link does not exist).
bool fileExists(std::string_view path, PathSpelling spelling = PathSpelling::Exact) noexcept;
// A folder (links followed).
bool directoryExists(std::string_view path, PathSpelling spelling = PathSpelling::Exact) noexcept;

// --- folders (false on failure, errno kept) ---------------------------------------------------

// One level, as mkdir: the parent must exist.
bool createDir(std::string_view path) noexcept;
// Removes a folder only when it is empty.
bool removeEmptyDir(std::string_view path) noexcept;
// Deletes a file or a symbolic link (never a folder).
bool deleteFile(std::string_view path) noexcept;

// The process-wide current folder, without a trailing "/" ("" when it cannot be asked).
std::string currentFolder();
bool setCurrentFolder(std::string_view path) noexcept;

// --- space ------------------------------------------------------------------------------------

struct DiskSpace {
    std::uint64_t free = 0;   // f_bavail * f_frsize: what we may use
    std::uint64_t total = 0;  // f_blocks * f_frsize
};
// Space of the file system that holds `folder` (statvfs of the folder itself).
std::optional<DiskSpace> diskSpace(std::string_view folder) noexcept;

// --- whole files (throw IoError) --------------------------------------------------------------

// The bytes of a regular file. A FIFO, device or socket is refused without blocking.
std::string readFileBytes(std::string_view path);
// The same for a file of at most `maxBytes` bytes; a larger one is refused with EFBIG before
// anything is read (and a file that grows past it while read, when it does).
std::string readFileBytes(std::string_view path, std::uint64_t maxBytes);

// Makes `bytes` the content of `path`, through replaceFileAtomically (the name a caller may know).
void writeFileBytes(std::string_view path, std::string_view bytes);

// Appends `line` and `lineBreak` to `path` (created when missing); when the file is not empty and
// does not end in a line break, `lineBreak` is written first so the line starts a line of its own.
// The file is rewritten through replaceFileAtomically: a failed append leaves it as it was.
void appendLine(std::string_view path, std::string_view line, std::string_view lineBreak = "\r\n");

// Appends `line` + CR LF in one write() on an O_APPEND descriptor, so lines of processes that
// share the file never interleave. False on failure (a log must not stop the program).
bool appendLogLine(std::string_view path, std::string_view line) noexcept;

// The one writer of files for the user (documents, lists, hand-over files, outputs, ini files,
// exports). Replaces `path` as a whole: writes a temporary file beside it, flushes it to the disk
// and renames it over the target, so readers see the old or the new content and never a part. On
// any failure (a full disk, a short write, the file-size limit, a failed flush) the old file stays
// exactly as it was, the temporary file is removed and IoError reports the failure. An existing
// file's permission bits are kept; a new file gets 0666 less the umask. A symbolic link at `path`
// is followed: its target is replaced and the link stays. Temporaries of the suite's naming that
// a killed write left in that folder more than a day ago are removed on the way.
// (A file with several hard links gets a new inode: its other names keep the old content.)
// A file we may write where the rename would be refused (a folder we may not write; a sticky
// folder and another user's file) is saved in place instead, with a copy of its old content kept
// in the user's cache folder until the save is done (fsdetail::saveInPlace): a failed write puts
// the old bytes back, a crash leaves the copy for restoreInterruptedSaves.
void replaceFileAtomically(std::string_view path, std::string_view bytes);

// Settles the copies that in-place saves cut short by a crash or a kill left in the user's cache
// folder (save_copy.h); window programs call it as they start, console tools never. A copy whose
// save still runs in another process is left alone, and so is one whose file is locked by a save
// under way or cannot be reached now (its folder gone, a read that fails): those wait for a later
// start and do not count towards the 1,000 copies settled in one start. A file that holds what
// the cut-short write left gets its old content back, unless it changes between the check and
// the write (the copy then stays); one that holds the new content whole only loses the copy. Any
// other file, and one that is gone, stays as it is: the old content is written on its own beside
// the copy as "save-<random>.kept" (under a temporary name first, renamed when whole), which is
// never looked at again, and the copy goes; when that cannot be written, the copy stays and the
// user is told why at every start. A copy whose header cannot be read is renamed
// "save-<random>.damaged" and told of once. Returns what the user is to be told: one message per
// file put back or left alone, and one for the damaged copies. Touches no window: it may run on
// any thread.
std::vector<std::string> restoreInterruptedSaves();

// What the put-back asks of a start that may stop waiting for it: it runs on a thread of its
// own, and the start goes on without it after a bound (platform/app/startup.h). Its calls come
// from the put-back's thread.
class PutBackHandOver {
public:
    virtual ~PutBackHandOver() = default;
    // Whether the put-back may go on: asked before it takes each copy and, under the file's lock,
    // just before it writes a file back. Once false it takes no further copy and writes no file;
    // the copies it did not reach wait, untouched, for a later start.
    virtual bool mayGoOn() = 0;
    // Takes what the user is to be told of one copy (code page 932), before the copy goes (or is
    // set aside). False when nobody can tell it any more: the copy then stays as it was, and a
    // later start tells it.
    virtual bool tell(const std::string& cp932Message) = 0;
    // The words of the system behind a failure, for the program's trace (traceDetail).
    virtual void trace(const std::string& cp932Detail) = 0;
};

// The same, for a start that may stop waiting for it: what is to be told goes to `handOver`, one
// message at a time. Reads the clock and the environment only before its first call to the file
// system: after that it touches nothing of the process that its end destroys.
void restoreInterruptedSaves(PutBackHandOver& handOver);

}  // namespace sorvane::platform
