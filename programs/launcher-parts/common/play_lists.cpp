/*
 * Reads a launcher program's play lists and folders into pages, MP3 entries and media entries.
 * PlayListReader starts at readList or readFolder, which enter idxLoop and dirLoop. Those two call
 * each other, through readLine for list lines, one level deeper each time. Every call shares
 * chain_ (what is open now), reading_ (the name for notices) and result_ (entries, counts, the
 * first notice). File access goes through ReaderFiles: DiskFiles calls the platform directly, and
 * AskedDiskFiles asks on an asking thread and carries failures back. admit and add enforce the
 * bounds, and refuse keeps only the first notice.
 */
#include "programs/launcher-parts/common/play_lists.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>

#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace sorvane::launcherparts {

namespace {

using Kind = EntryKind;

// Compares only the first prefix.size() characters; a text shorter than the prefix yields a
// shorter substring and so never matches.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::string trimRight(std::string text) {
    // Strips every byte up to and including the blank (0x20) from the end, control bytes included;
    // the cast keeps CP932 bytes above 0x7F from reading as negative and being stripped.
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.pop_back();
    return text;
}

// The file system the reader falls back to when its hooks name none; one shared instance with no
// state.
const DiskFiles kDisk;

// The bytes of a file's head that tell whether it can be a list.
constexpr std::size_t kListHead = 4096;

// A size for the user, to stand before "まで": "8 MB ", "64 KB " or "1000 バイト".
std::string sizeText(std::int64_t bytes) {
    // Worked: 8388608 gives "8 MB ", 65536 gives "64 KB ", 1000 gives "1000 バイト"; zero and
    // negative sizes fail the bytes > 0 test and take the byte form.
    if (bytes > 0 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB ";
    if (bytes > 0 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB ";
    return std::to_string(bytes) + platform::ansi(" バイト");
}

// A line for the trace: a zero byte shown as "^@".
std::string traceable(std::string_view line) {
    std::string text;
    // Only the first 200 bytes are shown, so a long line keeps the trace short.
    for (const char c : line.substr(0, 200))
        text += c == '\0' ? std::string("^@") : std::string(1, c);
    return text;
}

// The list or folder being read, for the length of its reading.
class ReadingStep final {
public:
    // The outer name is saved in outer_ before being overwritten, so nested readings restore their
    // parent's name in reverse order on every return path, early ones included.
    ReadingStep(std::string& reading, const std::string& path) : reading_(reading), outer_(reading) {
        reading = path;
    }
    ~ReadingStep() { reading_ = std::move(outer_); }
    ReadingStep(const ReadingStep&) = delete;
    ReadingStep& operator=(const ReadingStep&) = delete;

private:
    std::string& reading_;
    std::string outer_;
};

// Keeps a chain entry for the length of one reading.
class ChainStep final {
public:
    // Pushes on construction and pops on destruction, so the chain holds just the lists and
    // folders open from the start down to the one being read.
    ChainStep(std::vector<std::pair<dev_t, ino_t>>& chain, std::pair<dev_t, ino_t> id) : chain_(chain) {
        chain.push_back(id);
    }
    ~ChainStep() { chain_.pop_back(); }
    ChainStep(const ChainStep&) = delete;
    ChainStep& operator=(const ChainStep&) = delete;

private:
    std::vector<std::pair<dev_t, ino_t>>& chain_;
};

}  // namespace

std::string DiskFiles::resolve(std::string_view path) const {
    return platform::resolveDataPath(path);
}

std::optional<platform::FileInfo> DiskFiles::info(const std::string& path) const {
    return platform::fileInfo(path, platform::FollowLinks::Yes);
}

std::vector<platform::DirEntry> DiskFiles::list(const std::string& folder) const {
    return platform::listFolder(folder);
}

std::string DiskFiles::read(const std::string& path, std::int64_t maxBytes) const {
    // A negative maxBytes is clamped to 0 before the unsigned cast; otherwise -1 would become the
    // largest uint64 and lift the bound.
    return platform::readFileBytes(path, static_cast<std::uint64_t>(std::max<std::int64_t>(maxBytes, 0)));
}

void AskedDiskFiles::unansweredAt(const std::string& path) const {
    // Only the first unanswered path is kept; later ones leave it as it is.
    if (unanswered_.empty()) unanswered_ = path;
}

std::string AskedDiskFiles::resolve(std::string_view path) const {
    std::string given(path);
    // The question runs on the asking thread, so the lambda holds its own copy of the path; with
    // no answer the path comes back unresolved and is recorded.
    const auto answer = asker_.ask<std::string>([given] { return DiskFiles().resolve(given); });
    if (!answer) unansweredAt(given);
    return answer.value_or(given);
}

std::optional<platform::FileInfo> AskedDiskFiles::info(const std::string& path) const {
    const auto answer =
        asker_.ask<std::optional<platform::FileInfo>>([path] { return DiskFiles().info(path); });
    if (!answer) unansweredAt(path);
    // No answer reads as "does not exist", so callers skip the path as they would a missing one.
    return answer.value_or(std::nullopt);
}

namespace {

// The answer of `question` asked through `asker`, a failure it threw thrown again here; nothing
// when no answer came.
template <class T>
std::optional<T> askThrowing(platform::AskingThread& asker, std::function<T()> question) {
    using Answer = std::pair<T, std::exception_ptr>;
    // A failure thrown on the asking thread is caught there and carried back as an exception_ptr
    // beside a default T, so T must be default-constructible.
    const auto answer = asker.ask<Answer>([question = std::move(question)]() -> Answer {
        try {
            return {question(), nullptr};
        } catch (...) {
            return {T{}, std::current_exception()};
        }
    });
    if (!answer) return std::nullopt;
    // Rethrows the carried failure on the caller's thread, so list and read keep the ReaderFiles
    // rule of throwing on failure.
    if (answer->second) std::rethrow_exception(answer->second);
    return answer->first;
}

}  // namespace

std::vector<platform::DirEntry> AskedDiskFiles::list(const std::string& folder) const {
    auto answer =
        askThrowing<std::vector<platform::DirEntry>>(asker_, [folder] { return DiskFiles().list(folder); });
    if (!answer) {
        unansweredAt(folder);
        // No answer becomes an IoError with ETIMEDOUT, so the reader treats it like any folder
        // that cannot be listed.
        throw platform::IoError(platform::failureHeadline(platform::Failure::ListFolder, folder), ETIMEDOUT);
    }
    return std::move(*answer);
}

std::string AskedDiskFiles::read(const std::string& path, std::int64_t maxBytes) const {
    auto answer =
        askThrowing<std::string>(asker_, [path, maxBytes] { return DiskFiles().read(path, maxBytes); });
    if (!answer) {
        unansweredAt(path);
        // Likewise ETIMEDOUT; idxLoop turns it into an "unreadable" notice through errorReason.
        throw platform::IoError(platform::failureHeadline(platform::Failure::ReadFile, path), ETIMEDOUT);
    }
    return std::move(*answer);
}

EntryKind ListRules::kindOf(std::string_view path) const {
    // The extension is upper-cased before lookup, so "a.jpg" matches ".JPG"; a name with no
    // extension matches nothing and is None.
    const std::string ext = platform::UpperCase(platform::ExtractFileExt(path));
    for (const auto& [name, kind] : kinds)
        if (ext == name) return kind;
    return Kind::None;
}

const ListRules& VantropeRules() {
    static const ListRules rules = [] {
        ListRules r;
        // Vantrope keeps "[CMD]" lines and runs them, drops the "|" marker, takes addresses as
        // pages, and alone has the MP3 and media kinds.
        r.kinds = {
            {".JPEG", Kind::Page}, {".JPG", Kind::Page},   {".PNG", Kind::Page},  {".BMP", Kind::Page},
            {".GIF", Kind::Page},  {".HTML", Kind::Page},  {".HTM", Kind::Page},  {".MP3", Kind::Mp3},
            {".MPG", Kind::Media}, {".MPEG", Kind::Media}, {".AVI", Kind::Media}, {".WMA", Kind::Media},
            {".IFO", Kind::Media}, {".RM", Kind::Media},   {".ZLNK", Kind::List}, {".LPAG", Kind::List},
            {".LMP3", Kind::List}, {".LIMG", Kind::List},  {".LURL", Kind::List}};
        r.dropBar = true;
        r.runCommandLines = true;
        r.urlPages = true;
        r.pathsUseEnvironment = true;
        r.listDepthRule = true;
        return r;
    }();
    return rules;
}

const ListRules& FoliantRules() {
    static const ListRules rules = [] {
        ListRules r;
        // Images and text-like files are all pages here; "[CMD]" lines are removed before reading,
        // and these rules alone trace the readers.
        r.kinds = {{".JPEG", Kind::Page}, {".JPG", Kind::Page},  {".PNG", Kind::Page},  {".BMP", Kind::Page},
                   {".GIF", Kind::Page},  {".TXT", Kind::Page},  {".INI", Kind::Page},  {".LOG", Kind::Page},
                   {".CGI", Kind::Page},  {".ZUST", Kind::Page}, {".ZURM", Kind::Page}, {".ZLNK", Kind::List},
                   {".LIMG", Kind::List}, {".LPAG", Kind::List}};
        r.removeCommandLines = true;
        r.pathsUseEnvironment = true;
        r.listDepthRule = true;
        r.traceReaders = true;
        return r;
    }();
    return rules;
}

const ListRules& LinkwellRules() {
    static const ListRules rules = [] {
        ListRules r;
        // Only HTML pages and lists. These rules alone guard against a list re-entering the chain
        // and restart named folders at level 1, and lists here have no depth rule.
        r.kinds = {{".HTM", Kind::Page}, {".HTML", Kind::Page}, {".ZLNK", Kind::List}, {".LURL", Kind::List}};
        r.removeCommandLines = true;
        r.dropBar = true;
        r.urlPages = true;
        r.pathsUseEnvironment = true;
        r.guardListChain = true;
        r.listFolderFromLevelOne = true;
        return r;
    }();
    return rules;
}

std::vector<std::string> ListLines(std::string_view text, const ListRules& rules) {
    std::vector<std::string> lines = platform::splitLines(text);
    // Removal works on raw lines, before the "|" is dropped and aliases are expanded, so "|#x" is
    // kept: "#" comments only at column one.
    std::erase_if(lines, [&rules](const std::string& line) {
        return line.empty() || line.front() == '#' || line.front() == '.' ||
               (rules.removeCommandLines && startsWith(line, "[CMD]"));
    });
    return lines;
}

std::string MessageLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        // Example: {"a", "", "b"} gives "a\r\nb", with no trailing CR LF.
        if (line.empty()) continue;
        if (!text.empty()) text += "\r\n";
        text += line;
    }
    return text;
}

bool LooksLikeList(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, kListHead);
    std::size_t control = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) return false;
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F) ++control;
    }
    // Worked: a full 4096-byte head passes with up to 2048 control bytes and fails with 2049;
    // empty text passes, having nothing to count.
    return control * 2 <= head.size();
}

bool IsWebAddress(std::string_view text) {
    // A short text is harmless: "http:/" yields a shorter string that cannot equal the prefix.
    return platform::UpperCase(text.substr(0, 7)) == "HTTP://" ||
           platform::UpperCase(text.substr(0, 8)) == "HTTPS://";
}

PlayListReader::PlayListReader(const ListRules& rules, ReaderHooks hooks, ReadBounds bounds,
                               const std::vector<std::string>& trustedFolders)
    : rules_(rules), hooks_(std::move(hooks)), bounds_(bounds) {
    // The default hooks are filled before the trusted folders are looked up, because infoOf goes
    // through hooks_.files.
    if (hooks_.files == nullptr) hooks_.files = &kDisk;
    if (!hooks_.expand) {
        hooks_.expand = [](std::string_view text, lib::AliasEnvironment environment) {
            return lib::ExpandAliases(text, environment);
        };
    }
    for (const std::string& folder : trustedFolders) {
        if (folder.empty()) continue;
        // Trusted folders are held by device and inode, so any spelling or link reaching the same
        // folder matches; one missing, or not a folder, at construction is simply not trusted.
        if (const auto info = infoOf(folder); info && info->type == platform::EntryType::Directory)
            trusted_.emplace_back(info->device, info->inode);
    }
}

void PlayListReader::track(const std::string& text) const {
    if (hooks_.track) hooks_.track(text);
}

// The chain entry of a folder or list, following links; nothing when it cannot be asked.
std::optional<platform::FileInfo> PlayListReader::infoOf(const std::string& path) const {
    return hooks_.files->info(path);
}

bool PlayListReader::full() const {
    return result_.boundReached;
}

void PlayListReader::refuse(const std::string& trace, std::string notice) {
    track(trace);
    // Every refusal is traced, but only the first one's notice is kept.
    if (result_.notice.empty()) result_.notice = std::move(notice);
}

bool PlayListReader::admit(const std::string& path) {
    // Once a bound is reached, every later admit fails quietly, with no second notice.
    if (result_.boundReached) return false;
    if (result_.opened >= bounds_.maxOpened) {
        result_.boundReached = true;
        // The notice names the list or folder being read when the bound hit, or path itself when
        // nothing is open yet.
        refuse(
            "PlayList:bound[" + std::to_string(bounds_.maxOpened) + " lists and folders]",
            MessageLines({platform::ansi("リストとフォルダが多すぎるため、読み込みを途中で打ち切りました（") +
                              std::to_string(bounds_.maxOpened) + platform::ansi(" 個まで）"),
                          reading_.empty() ? path : reading_}));
        return false;
    }
    ++result_.opened;
    return true;
}

void PlayListReader::add(EntryKind kind, std::string entry) {
    if (result_.boundReached) return;
    // One bound covers all three kinds together; with maxEntries 2, the third add sets the flags
    // and is itself dropped.
    const std::size_t held = result_.pages.size() + result_.mp3.size() + result_.media.size();
    if (held >= bounds_.maxEntries) {
        result_.boundReached = true;
        result_.entryBound = true;
        refuse("PlayList:bound[" + std::to_string(bounds_.maxEntries) + " entries]",
               MessageLines({platform::ansi("項目が多すぎるため、読み込みを途中で打ち切りました（") +
                                 std::to_string(bounds_.maxEntries) + platform::ansi(" 件まで）"),
                             reading_}));
        return;
    }
    switch (kind) {
        case Kind::Page:
            result_.pages.push_back(std::move(entry));
            break;
        case Kind::Mp3:
            result_.mp3.push_back(std::move(entry));
            break;
        case Kind::Media:
            result_.media.push_back(std::move(entry));
            break;
        // List and None are never stored; lists are read, not listed.
        default:
            break;
    }
}

bool PlayListReader::onChain(const Identity& id) const {
    return std::find(chain_.begin(), chain_.end(), id) != chain_.end();
}

bool PlayListReader::trustedFolder(const Identity& id) const {
    return std::find(trusted_.begin(), trusted_.end(), id) != trusted_.end();
}

std::string PlayListReader::expandLine(std::string_view line) const {
    // A command or an address never takes a value from the environment; a path may, where the
    // program's rules say so.
    std::string plain = hooks_.expand(line, lib::AliasEnvironment::Leave);
    // The first expansion leaves environment references alone. It is returned as is when the rules
    // forbid the environment or the line already is a command or an address.
    if (!rules_.pathsUseEnvironment || (!plain.empty() && plain.front() == '[') || IsWebAddress(plain))
        return plain;
    std::string full = hooks_.expand(line, lib::AliasEnvironment::Use);
    // If the environment turned a path line into a "[" line or an address, the plain form wins, so
    // no environment value can create a command or a URL.
    if ((!full.empty() && full.front() == '[') || IsWebAddress(full)) return plain;
    return full;
}

void PlayListReader::readList(const std::string& path, int limit, int level) {
    idxLoop(path, limit, level, true);
}

void PlayListReader::readFolder(const std::string& folder, int limit, int level) {
    dirLoop(folder, limit, level);
}

void PlayListReader::idxLoop(const std::string& path, int limit, int level, bool trusted) {
    const bool traced = rules_.traceReaders;
    lib::TraceScope scope(traced ? hooks_.parts : nullptr, "cmnIdxLoop()");
    if (traced) track("P11:aPath[" + path + "]");
    // A named file without a list extension is never opened. With listDepthRule, level 3 against
    // limit 2 is skipped.
    if (rules_.kindOf(path) != Kind::List || (rules_.listDepthRule && level > limit) || full()) return;

    const std::string file = hooks_.files->resolve(path);
    const auto info = infoOf(file);
    // info follows links, so a link to a regular file is read; folders, devices and missing paths
    // are not.
    if (!info || info->type != platform::EntryType::File) {
        track("cmnIdxLoop():P90:not a list file[" + path + "]");
        return;
    }
    const Identity id{info->device, info->inode};
    if (rules_.guardListChain && onChain(id)) return;
    const auto tooLarge = [this, &path] {
        refuse("cmnIdxLoop():P91:list too large[" + path + "]",
               MessageLines({platform::ansi("リストが大きすぎるため、読み込みませんでした（") +
                                 sizeText(bounds_.maxListBytes) + platform::ansi("まで）"),
                             path}));
    };
    // The size is checked before admit, so a list refused as too large does not count towards
    // maxOpened.
    if (info->size > bounds_.maxListBytes) {
        tooLarge();
        return;
    }
    if (!admit(path)) return;

    std::string text;
    try {
        // A list that grew past the bound since it was asked is refused here too.
        text = hooks_.files->read(file, bounds_.maxListBytes);
    } catch (const std::exception& error) {
        const auto* io = dynamic_cast<const platform::IoError*>(&error);
        // A failure that is not an IoError is reported as EIO.
        const int reason = io != nullptr ? io->errnoValue() : EIO;
        // EFBIG means the file grew past maxListBytes after its size was checked; it gets the same
        // notice as a list found too large.
        if (reason == EFBIG) {
            tooLarge();
        } else {
            refuse("cmnIdxLoop():P92:unreadable[" + path + "] " + platform::libraryText(error),
                   MessageLines({platform::ansi("リストを読み込めませんでした"), path,
                                 platform::errorReason(reason)}));
        }
        return;
    }
    if (!LooksLikeList(text)) {
        refuse("cmnIdxLoop():P94:not a list[" + path + "]",
               MessageLines(
                   {platform::ansi("リストではないため、読み込みませんでした（文字でないバイトがあります）"),
                    path}));
        return;
    }
    // The list joins the chain only once accepted, and both steps undo themselves on every return
    // from the loop, the early one on a bound included.
    ChainStep step(chain_, id);
    const ReadingStep reading(reading_, path);
    for (std::string& line : ListLines(text, rules_)) {
        // Checked per line, so a bound reached deep in a nested list stops this list too.
        if (full()) return;
        if (line.find('\0') != std::string::npos) {
            // A line holding a zero byte names nothing, and runs nothing.
            track("cmnIdxLoop():P93:line with a zero byte dropped[" + traceable(line) + "]");
            continue;
        }
        readLine(std::move(line), limit, level, trusted);
    }
}

void PlayListReader::readLine(std::string line, int limit, int level, bool trusted) {
    // Only one leading "|" goes: "||x" becomes "|x".
    if (rules_.dropBar && startsWith(line, "|")) line.erase(0, 1);
    const std::string text = expandLine(line);
    if (text.empty()) return;
    // A line beginning with "[" never names a path; any bracket line but a permitted "[CMD]" is
    // ignored.
    if (text.front() == '[') {
        if (rules_.runCommandLines && platform::UpperCase(text.substr(0, 5)) == "[CMD]") {
            if (!trusted) {
                track("cmnIdxLoop():P30:command not run from this list[" + text + "]");
            } else if (hooks_.runCommand) {
                // substr(6) skips "[CMD]" and the one character after it: "[CMD] tool.exe  "
                // passes "tool.exe". A line of six characters or fewer passes an empty command.
                hooks_.runCommand(trimRight(text.size() > 6 ? text.substr(6) : std::string()));
            }
        }
        return;
    }
    // Without urlPages, an address goes on to be resolved as a path like any other line.
    if (rules_.urlPages && IsWebAddress(text)) {
        add(Kind::Page, text);
        return;
    }
    const std::string path = hooks_.files->resolve(text);
    const auto info = infoOf(path);
    // A path that does not exist, or could not be asked, is skipped without a trace.
    if (!info) return;
    if (info->type == platform::EntryType::File) {
        const EntryKind kind = rules_.kindOf(path);
        if (kind == Kind::List) {
            if (rules_.traceReaders) track("cmnIdxLoop():P21:List[" + path + "]");
            // A nested list keeps the trust of the list that names it and is read one level
            // deeper.
            idxLoop(path, limit, level + 1, trusted);
        } else if (kind != Kind::None) {
            add(kind, path);
        }
    } else if (info->type == platform::EntryType::Directory) {
        if (rules_.traceReaders) track("cmnIdxLoop():P22:Dir[" + path + "]");
        // With listFolderFromLevelOne, a folder named at any depth gets the full limit again;
        // otherwise it starts one level below this list.
        dirLoop(path, limit, rules_.listFolderFromLevelOne ? 1 : level + 1);
    }
}

void PlayListReader::dirLoop(const std::string& folder, int limit, int level) {
    const bool traced = rules_.traceReaders;
    lib::TraceScope scope(traced ? hooks_.parts : nullptr, "cmnDirLoop()");
    // The empty check also keeps folder.back() below from touching an empty string.
    if (level > limit || folder.empty() || full()) return;
    const auto info = infoOf(folder);
    if (!info || info->type != platform::EntryType::Directory) return;
    const Identity id{info->device, info->inode};
    // Folders are always checked against the chain, whatever the rules, so no folder is scanned
    // inside itself.
    if (onChain(id)) {
        track("cmnDirLoop():P90:already on the chain[" + folder + "]");
        return;
    }
    // The folder counts towards maxOpened before it is listed, so one that cannot be listed still
    // uses up a place.
    if (!admit(folder)) return;

    std::vector<platform::DirEntry> listing;
    try {
        listing = hooks_.files->list(folder);
    } catch (const std::exception&) {
        return;  // a folder that cannot be listed adds nothing
    }
    // Trust comes from this folder's own identity: lists lying directly in it may run commands,
    // and each sub-folder is judged on its own.
    const bool trustedLists = trustedFolder(id);
    ChainStep step(chain_, id);
    const ReadingStep reading(reading_, folder);
    // Worked: "/a" and "/a/" both give the base "/a/".
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    for (const platform::DirEntry& entry : listing) {
        if (full()) return;
        const std::string path = base + entry.name;
        platform::EntryType type = entry.type;
        if (type == platform::EntryType::Symlink) {
            // A link to a file is the file; a scan enters no link to a folder (a list may name
            // one) and takes no dangling link.
            const auto target = infoOf(path);
            if (!target) continue;
            if (target->type == platform::EntryType::Directory) {
                track("cmnDirLoop():P91:link to a folder not entered[" + path + "]");
                continue;
            }
            type = target->type;
        }
        if (type == platform::EntryType::Directory) {
            if (traced) track("cmnDirLoop():P21:Dir[" + path + "]");
            dirLoop(path, limit, level + 1);
        } else if (type == platform::EntryType::File) {
            // The kind comes from the entry's own name, not the link target, so a link named
            // "x.jpg" to a file is a page.
            const EntryKind kind = rules_.kindOf(entry.name);
            if (kind == Kind::List) {
                if (traced) track("cmnDirLoop():P22:List[" + path + "]");
                // A list met by a scan is trusted only when this folder is, never through the
                // trust of the list that named the folder.
                idxLoop(path, limit, level + 1, trustedLists);
            } else if (kind != Kind::None) {
                add(kind, path);
            }
        }
    }
}

}  // namespace sorvane::launcherparts
