#pragma once
// Renaming and moving that never replace an existing entry.

#include <string_view>

namespace sorvane::platform {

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
// device nodes are refused (EINVAL). Errors as renameNoReplace.
bool moveFile(std::string_view from, std::string_view to, int* error = nullptr) noexcept;

// Copies a file, a symbolic link (as a link) or a folder with its contents to `to`, never
// replacing anything and never following a link; sizes are checked and data flushed. A failed
// copy removes the part copied. FIFOs and device nodes are refused (EINVAL). Errors as
// renameNoReplace.
bool copyEntry(std::string_view from, std::string_view to, int* error = nullptr) noexcept;

}  // namespace sorvane::platform
