#pragma once
// Renaming and moving that never replace an existing entry.

#include <cstdint>
#include <string_view>

namespace sorvane::platform {

// Watches a long copy from the thread it runs on: told of the bytes written and of each file or
// link made complete, and asked before each entry of a folder whether to go on. A stopped copy
// keeps the entries it finished, each whole; the entry under way is always finished first, so no
// file is left cut short.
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

// Renames `from` over `to`, replacing the file or link there (only once the user agreed to it),
// within one volume: across volumes EXDEV. On failure false with the errno in `*error`.
bool renameReplacing(std::string_view from, std::string_view to, int* error = nullptr) noexcept;

// Moves a file, a symbolic link (as a link) or a folder to `to`, never replacing anything. Across
// file systems the source is copied first and then removed as far as it is unchanged (moveTree,
// tree_copy.h). True only when everything moved; otherwise false with the errno of the first
// thing that did not (EINVAL for a FIFO or device, ECANCELED after a stop, EIO for an entry that
// changed while it was moved and was left where it was), and nothing is lost: what did not move
// is still in the source. `watch` (may be null) follows such a copy.
bool moveFile(std::string_view from, std::string_view to, int* error = nullptr,
              CopyWatch* watch = nullptr) noexcept;

}  // namespace sorvane::platform
