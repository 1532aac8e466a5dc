/*
 * Lists one folder's entries with their types, sorts them in a case-folded name order, matches
 * names against "*" and "?" patterns, and walks a tree depth first. Paths go through toUtf8 before
 * each system call, and entry names come back through fromUtf8. walkTree checks the root, then a
 * Walker lists each folder, hands every entry to the visitor before entering it, and records the
 * device and inode of the folders on the current path so that none of them is entered twice along
 * that path.
 */
#include "platform/fs/listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"

namespace sorvane::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

EntryType typeFromMode(mode_t mode) noexcept {
    if (S_ISREG(mode)) return EntryType::File;
    if (S_ISDIR(mode)) return EntryType::Directory;
    if (S_ISLNK(mode)) return EntryType::Symlink;
    return EntryType::Other;
}

// d_type is used when the file system fills it in; only DT_UNKNOWN costs an fstatat relative to
// the open stream, without following links, so a link still comes back as Symlink. Fifos, sockets,
// devices and a failed fstatat all give Other.
EntryType typeOf(DIR* dir, const dirent& entry) {
    switch (entry.d_type) {
        case DT_REG:
            return EntryType::File;
        case DT_DIR:
            return EntryType::Directory;
        case DT_LNK:
            return EntryType::Symlink;
        case DT_UNKNOWN: {
            struct stat st {};
            if (::fstatat(::dirfd(dir), entry.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                return typeFromMode(st.st_mode);
            return EntryType::Other;
        }
        default:
            return EntryType::Other;
    }
}

// Single-byte ASCII letters lower-cased; the bytes of double-byte characters stay as they are
// (their second byte may fall in the range of ASCII letters).
std::string foldCase(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        // When a lead byte has a byte after it, the loop steps over that trail byte, so a trail
        // byte in the 'A'..'Z' range keeps its case.
        if (isLeadByte(b) && i + 1 < out.size()) {
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b + ('a' - 'A'));
        }
    }
    return out;
}

// Length in bytes of the character that starts at `i`.
std::size_t charLength(std::string_view text, std::size_t i) noexcept {
    // A lead byte in the last position counts as one byte, so callers never step past the end.
    return isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

// "a" and "b" give "a/b", "/" and "b" give "/b", and an empty folder gives the bare name.
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

}  // namespace

std::vector<DirEntry> listFolder(std::string_view folder) {
    // An empty folder name is refused rather than taken as the current folder.
    if (folder.empty()) throw systemCallFailure(Failure::ListFolder, folder, ENOENT);
    const std::string native = toUtf8(folder);
    DirHandle dir(::opendir(native.c_str()));
    if (!dir) {
        const int err = errno;
        throw systemCallFailure(Failure::ListFolder, folder, err);
    }
    std::vector<DirEntry> entries;
    for (;;) {
        // readdir returns null both at the end and on failure; clearing errno first is what tells
        // the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0) {
                const int err = errno;
                throw systemCallFailure(Failure::ListFolder, folder, err);
            }
            break;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        entries.push_back(DirEntry{fromUtf8(name), typeOf(dir.get(), *entry)});
    }
    return entries;
}

// The case-folded copies decide unless they tie, so "ABC" and "abc" fold equal and then "ABC"
// comes first by raw bytes. A failed allocation in foldCase falls through to raw byte order.
bool nameLess(std::string_view a, std::string_view b) noexcept {
    try {
        const std::string fa = foldCase(a);
        const std::string fb = foldCase(b);
        if (fa != fb) return fa < fb;
    } catch (...) {
    }
    return a < b;
}

std::vector<DirEntry> listFolderSorted(std::string_view folder) {
    std::vector<DirEntry> entries = listFolder(folder);
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& x, const DirEntry& y) { return nameLess(x.name, y.name); });
    return entries;
}

bool matchesPattern(std::string_view name, std::string_view pattern) noexcept {
    if (pattern == "*" || pattern == "*.*") return true;
    try {
        const std::string n = foldCase(name);
        const std::string p = foldCase(pattern);
        // Greedy match with one back-tracking point (the last "*"), over characters.
        std::size_t ni = 0, pi = 0;
        std::size_t starP = std::string::npos, starN = 0;
        // Example "ab" against "a*": 'a' matches, and "*" records starP 2 and starN 1. The pattern
        // is then used up, so the back-track branch sets starN and ni to 2, and the loop ends with
        // pi equal to the pattern size, giving true.
        while (ni < n.size()) {
            if (pi < p.size() && p[pi] == '*') {
                starP = ++pi;
                starN = ni;
            } else if (pi < p.size() && p[pi] == '?') {
                ni += charLength(n, ni);
                ++pi;
            } else if (pi < p.size() && charLength(p, pi) == charLength(n, ni) &&
                       p.compare(pi, charLength(p, pi), n, ni, charLength(n, ni)) == 0) {
                const std::size_t len = charLength(n, ni);
                ni += len;
                pi += len;
            } else if (starP != std::string::npos) {
                // On a mismatch after a "*", that star absorbs one more name character (two bytes
                // for a double-byte one), and matching restarts just after the star.
                starN += charLength(n, starN);
                ni = starN;
                pi = starP;
            } else {
                return false;
            }
        }
        while (pi < p.size() && p[pi] == '*')
            ++pi;
        return pi == p.size();
    } catch (...) {
        return false;
    }
}

namespace {

// visit and options refer to walkTree's arguments, so a Walker lives only within that call. Each
// folder's identity is pushed onto chain before descending and popped after, so only ancestors of
// the current folder block entry, not siblings seen earlier.
struct Walker {
    const std::function<WalkAction(const WalkEntry&)>& visit;
    const WalkOptions& options;
    std::vector<std::pair<dev_t, ino_t>> chain;  // folders being walked, root first
    bool rootUnreadable = false;

    // False when the visitor asked to stop.
    bool walk(const std::string& folder, int depth) {
        std::vector<DirEntry> entries;
        try {
            entries = options.sorted ? listFolderSorted(folder) : listFolder(folder);
        } catch (const SystemCallError& e) {
            // A root that cannot be listed is reported through the result instead of onError;
            // deeper failures go to onError, and the remaining siblings are still walked.
            if (depth == 1) {
                rootUnreadable = true;
            } else if (options.onError) {
                options.onError(folder, e.errnoValue());
            }
            return true;
        }
        for (DirEntry& entry : entries) {
            WalkEntry item;
            item.path = joinPath(folder, entry.name);
            item.depth = depth;
            if (auto info = fileInfo(item.path, FollowLinks::No)) {
                item.info = *info;
            } else {
                item.info.type = entry.type;
                item.info.hidden = !entry.name.empty() && entry.name.front() == '.';
            }
            item.name = std::move(entry.name);
            const WalkAction action = visit(item);
            if (action == WalkAction::Stop) return false;
            if (action == WalkAction::SkipFolder || item.info.type != EntryType::Directory) continue;
            // With maxDepth 2, the root's entries are visited at depth 1 and their folders are
            // listed at depth 2, whose subfolders are visited but not entered.
            if (options.maxDepth > 0 && depth >= options.maxDepth) continue;
            const std::pair<dev_t, ino_t> id{item.info.device, item.info.inode};
            if (std::find(chain.begin(), chain.end(), id) != chain.end()) continue;  // a loop
            chain.push_back(id);
            const bool goOn = walk(item.path, depth + 1);
            chain.pop_back();
            if (!goOn) return false;
        }
        return true;
    }
};

}  // namespace

WalkResult walkTree(std::string_view root, const std::function<WalkAction(const WalkEntry&)>& visit,
                    const WalkOptions& options) {
    if (root.empty()) return WalkResult::RootRefused;
    // Only the root is looked up following links, so a link to a folder can serve as a root; its
    // device and inode seed the chain, so a loop back to the root is not entered.
    const auto rootInfo = fileInfo(root, FollowLinks::Yes);
    if (!rootInfo || rootInfo->type != EntryType::Directory) return WalkResult::RootUnreadable;
    Walker walker{visit, options, {{rootInfo->device, rootInfo->inode}}};
    if (!walker.walk(std::string(root), 1)) return WalkResult::Stopped;
    return walker.rootUnreadable ? WalkResult::RootUnreadable : WalkResult::Completed;
}

}  // namespace sorvane::platform
