#pragma once
// The temporary folder, the private per-user work folder in it, and the files kept there.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::platform {

// The temporary folder with a trailing "/": `setting` (a folder the user named in the ini) when
// not empty, else $TMPDIR when set and not empty, else "/tmp/". Never "" and never the root by
// accident: a setting or $TMPDIR of only delimiters is passed over.
std::string temporaryFolder(std::string_view setting = {});

// The private work folder under `base` (usually temporaryFolder(...)), with a trailing "/":
// base + "sorvane-<uid>/", created with mode 0700 without following links. An existing one is
// used only when it is a real folder (not a link) owned by us with mode 0700; otherwise IoError.
std::string privateWorkFolder(std::string_view base);

// Writes `bytes` to folder + name (mode 0600) through a temporary file renamed into place, so a
// fixed name from an earlier run is replaced and a planted link is replaced, never followed.
// `folder` should be a privateWorkFolder. The path is recorded as created by this process and
// returned. Throws IoError (also for a name validNewName refuses).
std::string createPrivateFile(std::string_view folder, std::string_view name, std::string_view bytes);

// Creates folder + name anew (O_CREAT | O_EXCL | O_NOFOLLOW, mode 0600) and writes `bytes`: for
// files with unique names that must never replace anything. Records and returns the path.
// Throws IoError (errno EEXIST when the name is taken).
std::string createExclusiveFile(std::string_view folder, std::string_view name, std::string_view bytes);

// Whether this process created `path` with createPrivateFile or createExclusiveFile.
bool isCreatedWorkFile(std::string_view path);

// Removes `path` only when this process created it and it is none of `openDocuments` (compared
// as spelled and as absolute paths). True when removed.
bool removeCreatedWorkFile(std::string_view path, const std::vector<std::string>& openDocuments = {});

// Bellmoor's and Bellshift's download folder: $XDG_CACHE_HOME/aozora/ (else ~/.cache/aozora/),
// with a trailing "/", created 0700, checked as privateWorkFolder checks. Throws IoError.
std::string downloadFolder();

// A folder `name` of the user's data folder: $XDG_DATA_HOME/<name>/ (else ~/.local/share/<name>/),
// with a trailing "/", made with any missing level (mode 0700) on first use. Throws IoError.
std::string userDataFolder(std::string_view name);

}  // namespace sorvane::platform
