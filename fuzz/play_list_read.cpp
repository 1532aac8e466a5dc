// Arbitrary bytes as the play lists of the launcher family, read by each program's rules.
//  - the input becomes up to four lists (a.zlnk, b.lpag, c.lurl, d.lmp3): the first three end at
//    zero bytes, the last takes the rest, zero bytes and all;
//  - they lie in a folder tree held in memory that also holds a picture, an MP3 file, a media
//    file, a page, a folder with a list of its own and a link back up to the top (a loop), a
//    dangling link, a list that is no regular file, one that cannot be read, one over the size
//    bound, one of binary bytes and one with zero bytes in lines past its head; lines may name
//    any of them, relatively (from the top folder), with "\" or ".." in them, with "|" and "[CMD]";
//  - each program's reader starts at a.zlnk and at the top folder, with small bounds.
// The bounds hold, every entry is of a kind the program takes, no entry or command holds a zero
// byte, a scan enters no link to a folder that no line names, what is told names its list, and
// only Vantrope runs commands.
// The tree in memory keeps every run free of file I/O, so the time a run is given reads many
// more inputs; the disk's own layer is the readers' tests' matter.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/fs/paths.h"
#include "programs/launcher-parts/common/play_lists.h"

namespace lp = sorvane::launcherparts;
namespace sp = sorvane::platform;
using namespace std::string_view_literals;

namespace {

constexpr std::string_view kTop = "/s";  // the current folder: relative lines start here
constexpr int kMostLinks = 16;           // links followed in one path, as the system's own bound
constexpr std::int64_t kMostListBytes = 64 * 1024;

// A folder tree in memory: folders list their entries in the order they were made.
class MemoryFiles final : public lp::ReaderFiles {
public:
    enum class Kind { File, Folder, Link, Pipe };

    void add(const std::string& path, Kind kind, std::string bytes = {}, bool readable = true) {
        const auto slash = path.rfind('/');
        Node& node = nodes_[path];
        node.kind = kind;
        node.bytes = std::move(bytes);
        node.readable = readable;
        node.inode = static_cast<ino_t>(nodes_.size());
        if (slash != 0 && slash != std::string::npos) nodes_[path.substr(0, slash)].children.push_back(path);
        if (slash == 0) nodes_["/"].children.push_back(path);
    }
    void setBytes(const std::string& path, std::string_view bytes) {
        nodes_[path].bytes = std::string(bytes);
    }

    // The names of the links to folders that were listed, since the last call.
    std::vector<std::string> takeLinkedFoldersListed() { return std::exchange(linkedFoldersListed_, {}); }

    std::string resolve(std::string_view path) const override {
        return canonical(std::string(path)) ? std::string(path) : sp::windowsToPosixPath(path);
    }

    std::optional<sp::FileInfo> info(const std::string& path) const override {
        const std::optional<std::string> at = canonical(path);
        if (!at) return std::nullopt;
        const Node& node = nodes_.at(*at);
        sp::FileInfo info;
        info.type = node.kind == Kind::File     ? sp::EntryType::File
                    : node.kind == Kind::Folder ? sp::EntryType::Directory
                                                : sp::EntryType::Other;
        info.size = static_cast<std::int64_t>(node.bytes.size());
        info.device = 1;
        info.inode = node.inode;
        return info;
    }

    std::vector<sp::DirEntry> list(const std::string& folder) const override {
        if (const auto named = nodes_.find(folder); named != nodes_.end() && named->second.kind == Kind::Link)
            linkedFoldersListed_.push_back(folder.substr(folder.rfind('/') + 1));
        const std::optional<std::string> at = canonical(folder);
        if (!at || nodes_.at(*at).kind != Kind::Folder) throw std::runtime_error("not a folder");
        std::vector<sp::DirEntry> entries;
        for (const std::string& child : nodes_.at(*at).children) {
            const Node& node = nodes_.at(child);
            sp::DirEntry entry;
            entry.name = child.substr(child.rfind('/') + 1);
            entry.type = node.kind == Kind::File     ? sp::EntryType::File
                         : node.kind == Kind::Folder ? sp::EntryType::Directory
                         : node.kind == Kind::Link   ? sp::EntryType::Symlink
                                                     : sp::EntryType::Other;
            entries.push_back(std::move(entry));
        }
        return entries;
    }

    std::string read(const std::string& path, std::int64_t maxBytes) const override {
        const std::optional<std::string> at = canonical(path);
        if (!at) throw std::runtime_error("no such file");
        const Node& node = nodes_.at(*at);
        // A pipe would block a real read: the reader must never ask for one.
        FUZZ_CHECK(node.kind != Kind::Pipe);
        if (node.kind != Kind::File || !node.readable) throw std::runtime_error("cannot be read");
        if (static_cast<std::int64_t>(node.bytes.size()) > maxBytes) throw std::runtime_error("too large");
        return node.bytes;
    }

private:
    struct Node {
        Kind kind = Kind::Folder;
        std::string bytes;  // a file's content, a link's target
        bool readable = true;
        ino_t inode = 0;
        std::vector<std::string> children;
    };

    // The existing entry that `path` names, links followed: its key, or nothing. The tree's shape
    // never changes, so the answers are kept (a bounded number of them).
    std::optional<std::string> canonical(const std::string& path) const {
        if (path.size() > kLongestKept) return walk(path);
        if (const auto known = known_.find(path); known != known_.end()) return known->second;
        if (known_.size() >= kMostKept) known_.clear();
        return known_[path] = walk(path);
    }

    std::optional<std::string> walk(std::string path) const {
        if (path.empty()) return std::nullopt;
        if (path.front() != '/') path = std::string(kTop) + "/" + path;
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            parts.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        int links = 0;
        std::string at;  // "" is the root
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                at = at.substr(0, at.rfind('/') == std::string::npos ? 0 : at.rfind('/'));
                continue;
            }
            const std::string next = at + "/" + part;
            const auto found = nodes_.find(next);
            if (found == nodes_.end()) return std::nullopt;
            if (found->second.kind == Kind::Link) {
                if (++links > kMostLinks) return std::nullopt;
                // The target takes the link's place; the rest of the path follows it.
                const std::string& target = found->second.bytes;
                std::vector<std::string> rest(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                              parts.end());
                std::string again = target.front() == '/' ? target : at + "/" + target;
                for (const std::string& more : rest)
                    again += "/" + more;
                parts.clear();
                start = 0;
                while (start <= again.size()) {
                    const std::size_t end = std::min(again.find('/', start), again.size());
                    parts.push_back(again.substr(start, end - start));
                    start = end + 1;
                }
                at.clear();
                i = static_cast<std::size_t>(-1);
                continue;
            }
            if (i + 1 < parts.size() && found->second.kind != Kind::Folder) {
                // A name inside something that is no folder.
                bool onlyEmpty = true;
                for (std::size_t k = i + 1; k < parts.size(); ++k)
                    onlyEmpty = onlyEmpty && (parts[k].empty() || parts[k] == ".");
                if (!onlyEmpty) return std::nullopt;
            }
            at = next;
        }
        return at.empty() ? std::optional<std::string>("/") : std::optional<std::string>(at);
    }

    static constexpr std::size_t kMostKept = 1 << 14;
    static constexpr std::size_t kLongestKept = 256;
    std::map<std::string, Node> nodes_;
    mutable std::unordered_map<std::string, std::optional<std::string>> known_;
    mutable std::vector<std::string> linkedFoldersListed_;
};

const char* const kLists[] = {"/s/a.zlnk", "/s/b.lpag", "/s/c.lurl", "/s/d.lmp3"};

MemoryFiles& tree() {
    static MemoryFiles files = [] {
        MemoryFiles made;
        using Kind = MemoryFiles::Kind;
        made.add("/s", Kind::Folder);
        for (const char* list : kLists)
            made.add(list, Kind::File);
        made.add("/s/p.jpg", Kind::File);
        made.add("/s/m.mp3", Kind::File);
        made.add("/s/v.avi", Kind::File);
        made.add("/s/h.html", Kind::File);
        made.add("/s/f", Kind::Folder);
        made.add("/s/f/e.limg", Kind::File, "p.jpg\n../p.jpg\n..\\h.html\n/s/a.zlnk\nloop\n|/s/m.mp3\n");
        made.add("/s/f/loop", Kind::Link, "/s");  // back up to the top: a loop for the scans
        made.add("/s/gone.jpg", Kind::Link, "/s/nowhere.jpg");
        made.add("/s/pipe.lpag", Kind::Pipe);
        made.add("/s/locked.zlnk", Kind::File, "p.jpg\n", false);
        made.add("/s/big.zlnk", Kind::File, "p.jpg\n" + std::string(kMostListBytes, '#'));
        made.add("/s/bin.zlnk", Kind::File, std::string("p.jpg\0\x01\x02\nh.html\n"sv));
        made.add("/s/late.zlnk", Kind::File,
                 "#" + std::string(4096, 'x') + "\n" + std::string("p.jpg\0zzz\n[CMD] z\0 y\nh.html\n"sv));
        return made;
    }();
    return files;
}

bool holdsZero(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

void readBy(const lp::ListRules& rules, bool mayRun, MemoryFiles& files, std::string_view input) {
    const lp::ReadBounds bounds{48, 200, kMostListBytes};
    int commands = 0;
    lp::ReaderHooks hooks;
    hooks.expand = [](std::string_view text, sorvane::lib::AliasEnvironment) { return std::string(text); };
    hooks.runCommand = [&commands](const std::string& command) {
        FUZZ_CHECK(!holdsZero(command));
        ++commands;
    };
    hooks.files = &files;
    for (const bool fromFolder : {false, true}) {
        lp::PlayListReader reader(rules, hooks, bounds, {"/s/f"});
        if (fromFolder)
            reader.readFolder(std::string(kTop), 10);
        else
            reader.readList("/s/a.zlnk", 10);
        const lp::ReadResult& r = reader.result();
        FUZZ_CHECK(r.opened <= bounds.maxOpened);
        FUZZ_CHECK(r.pages.size() + r.mp3.size() + r.media.size() <= bounds.maxEntries);
        for (const std::string& page : r.pages)
            FUZZ_CHECK(!holdsZero(page) && ((rules.urlPages && lp::IsWebAddress(page)) ||
                                            rules.kindOf(page) == lp::EntryKind::Page));
        for (const std::string& mp3 : r.mp3)
            FUZZ_CHECK(!holdsZero(mp3) && rules.kindOf(mp3) == lp::EntryKind::Mp3);
        for (const std::string& media : r.media)
            FUZZ_CHECK(!holdsZero(media) && rules.kindOf(media) == lp::EntryKind::Media);
        // What the user is told names the list or folder: a sentence, then its path.
        const std::size_t named = r.notice.find("\r\n");
        FUZZ_CHECK(r.notice.empty() || (named != std::string::npos && named + 2 < r.notice.size()));
        // A link to a folder is entered only where a line names it.
        for (const std::string& name : files.takeLinkedFoldersListed())
            FUZZ_CHECK(input.find(name) != std::string_view::npos);
    }
    FUZZ_CHECK(mayRun || commands == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFiles& files = tree();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view rest = input;
    for (const char* name : kLists)
        files.setBytes(name, name == kLists[std::size(kLists) - 1] ? rest : fuzz_support::takePart(rest));
    for (const auto* rules : {&lp::FoliantRules(), &lp::LinkwellRules()}) {
        FUZZ_CHECK(lp::ListLines(input, *rules).size() <= size);
        readBy(*rules, false, files, input);
    }
    readBy(lp::VantropeRules(), true, files, input);
    return 0;
}
