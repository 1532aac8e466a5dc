#include "programs/bellmoor/shift_core.h"

#include <cerrno>
#include <fstream>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/list_field.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace sorvane::bellshift {

namespace {

// The title and author are the first two lines; a line longer than this is no title anyway.
constexpr std::size_t kHeadBytes = 64 * 1024;

void track(const std::string& text) {
    if (lib::ap00Cmn.objParts) lib::ap00Cmn.objParts->Track(text);
}

std::string readHead(const std::string& file) {
    std::ifstream in(platform::toUtf8(file), std::ios::binary);
    if (!in) return {};
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

}  // namespace

bool dirSearch(const std::string& folder, std::string_view part, int depth, platform::StringList& list,
               int deepest) {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "dirSearch()");
    track("P10:aPath=" + folder + ",aText=" + std::string(part));
    if (depth > deepest) return false;
    const std::string wanted = platform::UpperCase(part);
    bool added = false;
    platform::WalkOptions options;
    options.maxDepth = deepest - depth + 1;
    platform::walkTree(
        platform::ExcludeTrailingPathDelimiter(folder),
        [&](const platform::WalkEntry& entry) {
            if (entry.info.type == platform::EntryType::File &&
                platform::findChars(platform::UpperCase(entry.name), wanted) != std::string::npos) {
                list.Add(entry.path);
                added = true;
            }
            return platform::WalkAction::Continue;
        },
        options);
    return added;
}

bool usableName(std::string_view name) {
    if (name.empty()) return false;
    // Judged by the bytes the file system gets. A byte that is no character of code page 932 (a
    // lead byte before "/", say) is converted on its own, so a delimiter it seemed to hide stands
    // in the name; "\\" and ":" appear there only where they are characters of their own.
    const std::string native = platform::toUtf8(name);
    if (native == "." || native == ".." || platform::holdsControlCharacter(native)) return false;
    // A name too long for the file system is a title all the same: its move fails and is told.
    return native.find_first_of("/\\:") == std::string::npos;
}

bool nameGet(const std::string& file, std::string& title, std::string& author) {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "nameGet()");
    title.clear();
    author.clear();
    const std::vector<std::string> lines = platform::splitLines(readHead(file));
    if (!lines.empty()) title = platform::Trim(lines[0]);
    if (lines.size() > 1) author = platform::Trim(lines[1]);
    if (!title.empty() && (!usableName(title) || !usableName(title + std::string(kBookExtension)))) {
        track("P11:title unusable:" + platform::visibleControlCharacters(title) + ",file=" + file);
        title.clear();
    }
    if (!author.empty() && !usableName(author)) {
        track("P12:author unusable:" + platform::visibleControlCharacters(author) + ",file=" + file);
        author.clear();
    }
    return !title.empty() && !author.empty();
}

bool fileMove(const std::string& from, const std::string& to) {
    lib::TraceScope scope(lib::ap00Cmn.objParts, "fileMove()");
    track("P10:aFrom=" + from + ",aTo=" + to);
    int error = 0;
    if (platform::moveFile(from, to, &error)) return true;
    if (error == EEXIST) return false;
    throw platform::ioFailure(platform::Failure::MoveFile, from, error);
}

std::string bookPath(const std::string& authorDir, const std::string& title, int n) {
    const std::string suffix = n > 1 ? " (" + platform::IntToStr(n) + ")" : std::string();
    return authorDir + "/" + title + suffix + std::string(kBookExtension);
}

ShiftResult moveTexts(const std::string& dirZip, const std::string& dirRoot) {
    // Enough numbers for every copy a download folder could hold of one title.
    constexpr int kMaxCopies = 999;
    platform::StringList list;
    dirSearch(dirZip, ".TXT", 1, list, 10);
    list.Sort();

    ShiftResult result;
    const std::string root = platform::IncludeTrailingPathDelimiter(dirRoot);
    for (const std::string& path : list) {
        std::string title;
        std::string author;
        if (!nameGet(path, title, author)) continue;
        const std::string authorDir = root + author;
        if (!platform::directoryExists(authorDir) && !platform::createDir(authorDir)) {
            result.failed.push_back({path, authorDir, platform::errorReason(errno)});
            continue;
        }
        std::string target;
        try {
            for (int n = 1; n <= kMaxCopies && target.empty(); ++n) {
                if (fileMove(path, bookPath(authorDir, title, n))) target = bookPath(authorDir, title, n);
            }
        } catch (const platform::IoError& e) {
            result.failed.push_back(
                {path, bookPath(authorDir, title, 1), platform::errorReason(e.errnoValue())});
            continue;
        }
        if (target.empty()) {
            result.failed.push_back({path, bookPath(authorDir, title, 1), platform::errorReason(EEXIST)});
            continue;
        }
        if (target != bookPath(authorDir, title, 1)) result.renamed.push_back({path, target, {}});
        platform::removeEmptyDir(platform::ExtractFileDir(path));
        ++result.moved;
    }
    return result;
}

}  // namespace sorvane::bellshift
