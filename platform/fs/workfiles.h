#pragma once
// The temporary folder, the private per-user work folder in it, and the files kept there.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sorvane::platform {

// The temporary folder with a trailing "/": `setting` (a folder the user named in the ini) when
// not empty, else $TMPDIR when set and not empty, else "/tmp/". Never "" and never the root by
// accident: a setting or $TMPDIR of only delimiters is passed over.
std::string temporaryFolder(std::string_view setting = {});

// The private work folder under `base` (usually temporaryFolder(...)), with a trailing "/":
// base + "sorvane-<uid>/", created with mode 0700 without following links. An existing one is
// used only when it is a real folder (not a link) owned by us with mode 0700; otherwise IoError.
// What was abandoned in it is removed on its first use in a run (removeAbandonedWorkFolders).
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

// Hand-over folders. Every file handed to another program lives in a folder of the process that
// wrote it, named whole "<kind>-<pid>-<start>-<n>" (kind "edit" or "list", the rest decimal
// digits; n a number this process gives out once, so two windows of one process never share a
// folder). The names only keep folders apart: whether the writer still uses a folder is told by
// a lock, never by the pid (a process in another pid namespace sharing the temporary folder has
// other numbers). The writer holds an flock on the folder, on a descriptor no started program
// inherits (close-on-exec), for as long as the folder is in use; the folder is made under a
// temporary name, locked, and only then renamed to its pattern name, so no sweep sees it
// unlocked. A sweep (removeAbandonedWorkFolders) removes only what the suite made:
// - a folder whose whole name has that pattern, mode 0700, owned by us, holding only regular
//   files of ours and no subfolder (anything else, and any other name, is left whole);
// - whose lock it can take (where the file system cannot lock, ENOLCK or EOPNOTSUPP, a folder
//   counts as in use, and stays);
// - an edit copy's folder at once, a list folder once its age passes a day: the age is the
//   newest of the folder's own time and its entries' times (never the parent's, which every
//   hand-over changes).

namespace workfilesdetail {
// A hand-over folder this process made and holds locked while it is in use.
class LockedFolder final {
public:
    LockedFolder() = default;
    LockedFolder(std::string path, int fd) noexcept : path_(std::move(path)), fd_(fd) {}
    ~LockedFolder();  // closing the descriptor ends the lock
    LockedFolder(LockedFolder&& other) noexcept;
    LockedFolder& operator=(LockedFolder&& other) noexcept;
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // The folder with a trailing "/" (code page 932); "" when none.
    const std::string& path() const noexcept { return path_; }
    int fd() const noexcept { return fd_; }

private:
    std::string path_;
    int fd_ = -1;
};
}  // namespace workfilesdetail

// A work copy for a round trip through the external editor: folder + "edit-<pid>-<start>-<n>/" +
// name, mode 0600 in a folder (0700) of its own, locked while this object lives. `folder` is a
// privateWorkFolder or a folder the user named for it (swept at its first use in a run). When the
// object goes (the copy was read back, or the round trip failed), the copy and its folder go
// with it, with whatever else the external editor left there. Throws IoError.
class EditCopy final {
public:
    EditCopy(std::string_view folder, std::string_view name, std::string_view bytes);
    ~EditCopy();
    EditCopy(const EditCopy&) = delete;
    EditCopy& operator=(const EditCopy&) = delete;

    // The copy's path (code page 932), handed to the external editor.
    const std::string& path() const noexcept { return path_; }

private:
    workfilesdetail::LockedFolder folder_;
    std::string path_;
};

// The lists one writer (a window) hands to receiving programs: each written as folder +
// "list-<pid>-<start>-<n>/" + name (mode 0600, the folder 0700), the folder made at the writer's
// first list and locked while the writer lives, so the writer's next list of that name replaces
// its last one and no other writer's. A list stays when its writer ends (the receiver may read it
// late); a start more than a day later removes it (removeAbandonedWorkFolders). Keep the object
// as long as the window that writes.
class HandOverLists final {
public:
    // Throws IoError.
    std::string write(std::string_view folder, std::string_view name, std::string_view bytes);

private:
    workfilesdetail::LockedFolder folder_;  // none until the first list
};

// Removes, from the private work folder under `base` (when it exists and no one else may change
// it), the hand-over folders no program will read again, as described above: the edit copies of
// round trips that ended, and the lists of writers that ended once they are more than a day old.
// Runs at every start (startProgram); a folder the user named for edit copies is swept so at its
// first use in a run. Never throws.
void removeAbandonedWorkFolders(std::string_view base) noexcept;

// Whether this process created `path` with createPrivateFile or createExclusiveFile.
bool isCreatedWorkFile(std::string_view path);

// Removes `path` only when this process created it and it is none of `openDocuments` (compared
// as spelled and as absolute paths). True when removed.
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
