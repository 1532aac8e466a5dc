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
// Its abandoned edit copies are removed on its first use in a run (removeAbandonedEditCopies).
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

// A work copy for a round trip through the external editor: folder + "edit-<pid>-<start>/" + name,
// mode 0600 in a folder of this process (0700) that names it by its process id and start time,
// so a later start can tell whether the round trip still runs. `folder` should be a
// privateWorkFolder. Recorded as created; removeCreatedWorkFile removes it and its folder.
// Throws IoError.
std::string createEditCopy(std::string_view folder, std::string_view name, std::string_view bytes);

// Removes, from the private work folder under `base` (when it exists), the edit copies of round
// trips that can no longer come back: their process has ended (or, where that cannot be told,
// they are older than a day). The copy of a round trip that still runs is never touched. Runs at
// every start (startProgram) and at the first use of a work folder. Never throws.
void removeAbandonedEditCopies(std::string_view base) noexcept;

// Whether this process created `path` with createPrivateFile or createExclusiveFile.
bool isCreatedWorkFile(std::string_view path);

// Removes `path` only when this process created it and it is none of `openDocuments` (compared
// as spelled and as absolute paths), and the folder createEditCopy made for it. True when removed.
bool removeCreatedWorkFile(std::string_view path, const std::vector<std::string>& openDocuments = {});

// A folder `name` of the user's cache folder: $XDG_CACHE_HOME/<name>/ (else ~/.cache/<name>/),
// with a trailing "/", created 0700, checked as privateWorkFolder checks. Throws IoError.
std::string userCacheFolder(std::string_view name);
// The same folder when it exists already (and passes the same checks); "" otherwise. Makes nothing.
std::string existingUserCacheFolder(std::string_view name) noexcept;

// Bellmoor's and Bellshift's download folder: userCacheFolder("aozora").
std::string downloadFolder();

// Where userCacheFolder(name) and userDataFolder(name) are (with a trailing "/"), without making
// or checking anything: for a message about a folder that could not be made. "" without a home.
std::string userCacheFolderPath(std::string_view name) noexcept;
std::string userDataFolderPath(std::string_view name) noexcept;

// A folder `name` of the user's data folder: $XDG_DATA_HOME/<name>/ (else ~/.local/share/<name>/),
// with a trailing "/", made with any missing level (mode 0700) on first use. Throws IoError.
std::string userDataFolder(std::string_view name);

}  // namespace sorvane::platform
