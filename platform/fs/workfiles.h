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

// Every file handed to another program lives in a folder of the process that wrote it, named
// "<kind>-<pid>-<start>-<n>/": the process id and start time tell a later start whether the
// writer still runs, and n (a number this process gives out once) keeps two windows of one
// process apart. Two windows, or two programs, never share one hand-over file.

// A work copy for a round trip through the external editor: folder + "edit-<pid>-<start>-<n>/" +
// name, mode 0600 in a folder (0700) of its own for each copy. `folder` is a privateWorkFolder or
// a folder the user named for it. Recorded as created; removeCreatedWorkFile removes it and its
// folder once the copy was read back. Throws IoError.
std::string createEditCopy(std::string_view folder, std::string_view name, std::string_view bytes);

// The lists one writer (a window) hands to receiving programs: each written as folder +
// "list-<pid>-<start>-<n>/" + name (mode 0600, the folder 0700), n given to this writer at its
// first list, so the writer's next list of that name replaces its last one and no other
// writer's. A list stays when its writer ends (the receiver may read it late); a start more than a
// day later removes it (removeAbandonedWorkFolders).
class HandOverLists final {
public:
    // Throws IoError.
    std::string write(std::string_view folder, std::string_view name, std::string_view bytes);

private:
    unsigned number_ = 0;  // 0 until the first list
};

// Removes a work file of this process (removeCreatedWorkFile) when it goes, on every path; never
// one of `openDocuments`.
class WorkFileRemover final {
public:
    explicit WorkFileRemover(std::string path, std::vector<std::string> openDocuments = {})
        : path_(std::move(path)), openDocuments_(std::move(openDocuments)) {}
    ~WorkFileRemover();
    WorkFileRemover(const WorkFileRemover&) = delete;
    WorkFileRemover& operator=(const WorkFileRemover&) = delete;

private:
    std::string path_;
    std::vector<std::string> openDocuments_;
};

// Removes, from the private work folder under `base` (when it exists), what no program will
// read again: the edit copies of round trips whose process has ended (or, where that cannot be
// told, that are older than a day), and the lists of writers that have ended (or cannot be told)
// once they are more than a day old. A round trip that still runs is never touched; only folders
// and files we own go. Runs at every start (startProgram); a folder the user named for edit
// copies is swept so at its first use in a run. Never throws.
void removeAbandonedWorkFolders(std::string_view base) noexcept;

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
