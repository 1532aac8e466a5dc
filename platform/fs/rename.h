#pragma once
// Renaming and moving that never replace an existing entry.

#include <cstdint>
#include <string_view>

namespace sorvane::platform {

// Watches a long copy from the thread it runs on: told of the bytes written and of each file or
// link made complete, and asked before each entry of a folder whether to go on. A copy told to
// stop fails with ECANCELED and keeps the entries it finished whole; the entry under way is
// always finished first, so no file is left cut short.
class CopyWatch {
public:
    virtual ~CopyWatch() = default;
    virtual void copied(std::int64_t bytes) = 0;
    virtual void entryDone() = 0;
    virtual bool stopRequested() = 0;
};

// A file or folder name the user typed: refuses "", ".", "..", a "/" inside, NUL and other
// control characters, and names over 255 bytes (as UTF-8 on the disk).
bool validNewName(std::string_view name) noexcept;

// Renames `from` to `to` unless `to` exists (renameat2 with RENAME_NOREPLACE; where the file
// system lacks it, link + unlink for a file and a checked rename for a folder). The same path is
// success. On failure returns false and stores the errno in `*error` when given (EEXIST: `to`
// exists).
bool renameNoReplace(std::string_view from, std::string_view to, int* error = nullptr) noexcept;

// Moves a file, a symbolic link (as a link) or a folder to `to`, never replacing anything.
// Across file systems the source is copied fully (sizes checked, data flushed) before it is
// deleted; a failed copy leaves the source untouched and removes the part copied. FIFOs and
// device nodes are refused (EINVAL). Errors as renameNoReplace. `watch` (may be null) follows
// such a copy; a stopped one leaves the source whole where it was.
bool moveFile(std::string_view from, std::string_view to, int* error = nullptr,
              CopyWatch* watch = nullptr) noexcept;

// Copies a file, a symbolic link (as a link) or a folder with its contents to `to`, never
// replacing anything and never following a link; sizes are checked and data flushed. A failed
// copy removes the part copied. FIFOs and device nodes are refused (EINVAL). Errors as
// renameNoReplace. `watch` (may be null) follows the copy and may stop it (see CopyWatch).
bool copyEntry(std::string_view from, std::string_view to, int* error = nullptr,
               CopyWatch* watch = nullptr) noexcept;

}  // namespace sorvane::platform
