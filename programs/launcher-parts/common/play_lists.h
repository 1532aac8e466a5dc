#pragma once
// The play-list reader of the launcher family: one reader for Vantrope, Foliant and Linkwell,
// driven by a table of each program's rules (which lists it reads, which lines it drops, the "|"
// marker, alias expansion with or without the environment, "[CMD]" lines, URL lines, the entry
// kinds by extension).
//
// A play list is a text file in code page 932 with one entry a line; a folder is scanned in the
// order the file system lists it. Both nest: a list names lists and folders, a folder holds lists
// and sub-folders, each read one level deeper until the caller's limit.
//
// Reading is bounded, whatever the lists say:
// - the depth: a list or folder below the limit is not read;
// - at most `maxOpened` lists and folders per start, and at most `maxEntries` entries; reaching a
//   bound ends the reading;
// - a folder scan enters no link to a folder (a list may name one), and a folder already on the
//   current chain is not entered again, nor, where the program's rules say so, a list already on
//   the chain;
// - only regular files are opened, lists not larger than `maxListBytes`; a file whose first 4 KB
//   hold a zero byte or mostly control bytes is no list; a list that cannot be read is skipped;
// - a line holding a zero byte names nothing: it is dropped (a "[CMD]" line so runs nothing).
// A list refused or cut is traced and told once (ReadResult::notice); the rest of the reading
// goes on where it can.
// "[CMD]" lines run only from trusted lists: the one the caller names, the lists named from there
// on, and lists lying in one of the trusted folders (the suite's own param folders); never from a
// list met by a folder scan elsewhere.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/cmn/aliases.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/listing.h"

namespace sorvane::lib {
class TZuParts;
}

namespace sorvane::launcherparts {

// What a file of the given extension is to a program.
enum class EntryKind { None, Page, Mp3, Media, List };

// One program's reading rules.
struct ListRules {
    // Extensions (upper-cased, with the dot) and what they are; anything else is ignored.
    std::vector<std::pair<std::string_view, EntryKind>> kinds;
    // Before reading, lines that are empty or begin with "#" or "." are removed; with this also
    // those beginning with "[CMD]".
    bool removeCommandLines = false;
    // One leading "|" (the inline marker of tree-text lines) is dropped from every line.
    bool dropBar = false;
    // A line "[CMD]" + blank + command runs the command (trusted lists only).
    bool runCommandLines = false;
    // "HTTP://" and "HTTPS://" lines (any case) are pages without any check.
    bool urlPages = false;
    // Alias references of a line that names a file or folder may fall back to the environment.
    // A "[CMD]" line and a URL never do.
    bool pathsUseEnvironment = false;
    // Lists, like folders, are not read below the caller's limit (else only folders are).
    bool listDepthRule = false;
    // A list already being read further up the current chain is not read again.
    bool guardListChain = false;
    // A folder named in a list is scanned from level 1 again (else one level deeper).
    bool listFolderFromLevelOne = false;
    // The program's trace lines of its readers (routine entries and "P.." details).
    bool traceReaders = false;

    EntryKind kindOf(std::string_view path) const;
};

const ListRules& VantropeRules();
const ListRules& FoliantRules();
const ListRules& LinkwellRules();

// The bounds of one start.
struct ReadBounds {
    int maxOpened = 10000;  // lists and folders read
    std::size_t maxEntries = 100000;
    std::int64_t maxListBytes = 8 * 1024 * 1024;
};

// What the reader asks of the file system. The disk by default; a fuzz target or a test may give
// a tree of its own (DiskFiles is the disk).
class ReaderFiles {
public:
    virtual ~ReaderFiles() = default;
    // The spelling of a path from data that names something (resolveDataPath).
    virtual std::string resolve(std::string_view path) const = 0;
    // What `path` is, links followed; nothing when it does not exist.
    virtual std::optional<platform::FileInfo> info(const std::string& path) const = 0;
    // The entries of a folder in the order it gives them; throws when it cannot be listed.
    virtual std::vector<platform::DirEntry> list(const std::string& folder) const = 0;
    // A file's bytes, at most `maxBytes`; throws when it cannot be read or is larger.
    virtual std::string read(const std::string& path, std::int64_t maxBytes) const = 0;
};

class DiskFiles final : public ReaderFiles {
public:
    std::string resolve(std::string_view path) const override;
    std::optional<platform::FileInfo> info(const std::string& path) const override;
    std::vector<platform::DirEntry> list(const std::string& folder) const override;
    std::string read(const std::string& path, std::int64_t maxBytes) const override;
};

// The disk asked through an asking thread (platform/fs/asking_thread.h): a folder or list on a
// mount that stops answering holds that thread, never the reader's. Once a question went
// unanswered, every path is missing and every folder and list unreadable ("no answer"); the first
// path that went unanswered is kept for the user.
class AskedDiskFiles final : public ReaderFiles {
public:
    explicit AskedDiskFiles(platform::AskingThread& asker) : asker_(asker) {}
    std::string resolve(std::string_view path) const override;
    std::optional<platform::FileInfo> info(const std::string& path) const override;
    std::vector<platform::DirEntry> list(const std::string& folder) const override;
    std::string read(const std::string& path, std::int64_t maxBytes) const override;
    // The first path that went unanswered ("" while every question was answered).
    const std::string& unanswered() const noexcept { return unanswered_; }

private:
    // Keeps `path` when it is the first that went unanswered.
    void unansweredAt(const std::string& path) const;

    platform::AskingThread& asker_;
    mutable std::string unanswered_;
};

// What the reader asks of its program.
struct ReaderHooks {
    // Alias expansion of a line (default: lib::ExpandAliases of the program's globals).
    std::function<std::string(std::string_view, lib::AliasEnvironment)> expand;
    // A "[CMD]" line's command, trailing blanks removed.
    std::function<void(const std::string&)> runCommand;
    // A trace detail line.
    std::function<void(const std::string&)> track;
    // The trace object for routine entries (Foliant's readers); may be null.
    lib::TZuParts* parts = nullptr;
    // The file system; null for the disk. Must outlive the reader.
    const ReaderFiles* files = nullptr;
};

struct ReadResult {
    std::vector<std::string> pages;  // in reading order
    std::vector<std::string> mp3;
    std::vector<std::string> media;
    int opened = 0;             // lists and folders read
    bool boundReached = false;  // a bound ended the reading
    bool entryBound = false;    // it was the bound on entries (else the one on lists and folders)
    // What the user is told about the reading, "" when nothing went wrong: the first list refused
    // or cut (or the folder whose scan a bound cut), named, with the bound or the reason. Later
    // ones are traced only.
    std::string notice;
};

// The lines of a message, CR LF between them; empty ones are left out.
std::string MessageLines(std::initializer_list<std::string> lines);

// Whether a file's bytes can be a play list: its first 4 KB hold no zero byte, and at most half
// of them are control bytes other than tab, CR and LF.
bool LooksLikeList(std::string_view bytes);

// The lines of a list that the reader looks at, in order: those the rules remove are gone, the
// rest as written (the "|" is dropped later, with the line).
std::vector<std::string> ListLines(std::string_view text, const ListRules& rules);

// "HTTP://" or "HTTPS://" at the start, in any case.
bool IsWebAddress(std::string_view text);

class PlayListReader final {
public:
    // `trustedFolders`: folders whose own lists may run "[CMD]" lines even when a folder scan
    // meets them.
    PlayListReader(const ListRules& rules, ReaderHooks hooks, ReadBounds bounds = {},
                   const std::vector<std::string>& trustedFolders = {});

    // A list the program was given (trusted), read at `level` against `limit`.
    void readList(const std::string& path, int limit, int level = 1);
    // A folder the program was given.
    void readFolder(const std::string& folder, int limit, int level = 1);

    const ReadResult& result() const noexcept { return result_; }
    ReadResult takeResult() { return std::move(result_); }

private:
    using Identity = std::pair<dev_t, ino_t>;

    void idxLoop(const std::string& path, int limit, int level, bool trusted);
    void dirLoop(const std::string& folder, int limit, int level);
    void readLine(std::string line, int limit, int level, bool trusted);
    // Counts one more list or folder (`path`); false (and the bound noted) when no more may be read.
    bool admit(const std::string& path);
    bool full() const;
    void add(EntryKind kind, std::string entry);
    // Traces `trace` and keeps `notice` for the user when none is kept yet.
    void refuse(const std::string& trace, std::string notice);
    std::string expandLine(std::string_view line) const;
    void track(const std::string& text) const;
    bool onChain(const Identity& id) const;
    bool trustedFolder(const Identity& id) const;
    std::optional<platform::FileInfo> infoOf(const std::string& path) const;

    const ListRules& rules_;
    ReaderHooks hooks_;
    ReadBounds bounds_;
    std::vector<Identity> trusted_;
    std::vector<Identity> chain_;
    std::string reading_;  // the list or folder being read
    ReadResult result_;
};

}  // namespace sorvane::launcherparts
