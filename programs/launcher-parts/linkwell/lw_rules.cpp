#include "programs/launcher-parts/linkwell/lw_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "lib/cmn/find_file.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace sorvane::linkwell {

namespace {

constexpr double kDefaultSeconds = 20.0;
constexpr double kShortestSeconds = 0.2;

std::string upperExt(std::string_view path) {
    return platform::UpperCase(platform::ExtractFileExt(path));
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool existingFile(std::string_view path) {
    return platform::fileExists(path, platform::PathSpelling::FromData);
}

bool existingFolder(std::string_view path) {
    return !path.empty() && platform::directoryExists(path, platform::PathSpelling::FromData);
}

}  // namespace

bool isWebAddress(std::string_view text) {
    return platform::UpperCase(text.substr(0, 7)) == "HTTP://" ||
           platform::UpperCase(text.substr(0, 8)) == "HTTPS://";
}

bool isLinkList(std::string_view path) {
    const std::string ext = upperExt(path);
    return ext == ".ZLNK" || ext == ".LURL";
}

bool isHtmlFile(std::string_view path) {
    const std::string ext = upperExt(path);
    return ext == ".HTM" || ext == ".HTML";
}

// --- start mode ---------------------------------------------------------------------------------

StartTarget decideStart(const StartInput& in) {
    StartTarget target;
    if (!in.anyArgument) {
        target.folder = in.dirProg + "/../param";
        target.modFunc = kModFolder;
        return target;
    }
    if (existingFolder(in.indexFolder)) {
        const std::string page =
            lib::FindFile(platform::resolveDataPath(in.indexFolder), "_index.html", 1, 10);
        if (!page.empty()) {
            target.url = page;
            target.modFunc = kModSingle;
            return target;
        }
    }
    std::string candidate = in.lurl;
    if (candidate.empty() && !startsWith(in.argument1, "-")) candidate = in.argument1;
    if (!candidate.empty()) {
        if (isWebAddress(candidate)) {
            target.url = candidate;
            target.modFunc = kModSingle;
            return target;
        }
        if (existingFile(candidate)) {
            const std::string path = platform::resolveDataPath(candidate);
            if (isLinkList(path)) {
                target.url = path;
                target.modFunc = kModList;
            } else if (isHtmlFile(path)) {
                target.url = path;
                target.modFunc = kModSingle;
            }
            return target;
        }
        if (existingFolder(candidate)) {
            target.folder = platform::resolveDataPath(candidate);
            target.modFunc = kModFolder;
            return target;
        }
    }
    // "-Dir" names the folder to show when nothing else gave a target.
    if (existingFolder(in.dirSwitch)) {
        target.folder = platform::resolveDataPath(in.dirSwitch);
        target.modFunc = kModFolder;
    }
    return target;
}

// --- readers ------------------------------------------------------------------------------------

std::vector<std::string> listLines(std::string_view text) {
    std::vector<std::string> lines;
    for (std::string& line : platform::splitLines(text)) {
        if (line.empty() || startsWith(line, "#") || startsWith(line, "[CMD]") || startsWith(line, "."))
            continue;
        if (startsWith(line, "|")) line.erase(0, 1);
        lines.push_back(std::move(line));
    }
    return lines;
}

int LinkReader::idxLoop(const std::string& path, int limit, int level) {
    if (!isLinkList(path)) return 0;
    const std::string file = platform::resolveDataPath(path);
    const auto info = platform::fileInfo(file);
    if (!info) throw platform::IoError("Cannot open file \"" + path + "\"");
    const std::pair<std::uint64_t, std::uint64_t> id{info->device, info->inode};
    if (std::find(chain_.begin(), chain_.end(), id) != chain_.end()) return 0;

    const std::vector<std::string> lines = listLines(platform::readFileBytes(file));
    chain_.push_back(id);
    struct Pop {
        std::vector<std::pair<std::uint64_t, std::uint64_t>>& chain;
        ~Pop() { chain.pop_back(); }
    } pop{chain_};

    int count = 0;
    for (const std::string& raw : lines) {
        const std::string line = expand_(raw);
        if (line.empty() || startsWith(line, "[")) continue;
        if (isWebAddress(line)) {
            entries_.push_back(line);
            ++count;
        } else if (existingFile(line)) {
            if (isLinkList(line)) {
                count += idxLoop(line, limit, level + 1);
            } else if (isHtmlFile(line)) {
                entries_.push_back(platform::resolveDataPath(line));
                ++count;
            }
        } else if (existingFolder(line)) {
            count += dirLoop(platform::resolveDataPath(line), limit, 1);
        }
    }
    return count;
}

int LinkReader::dirLoop(const std::string& folder, int limit, int level) {
    if (level > limit || folder.empty()) return 0;
    std::vector<platform::DirEntry> listing;
    try {
        listing = platform::listFolder(folder);
    } catch (const platform::SystemCallError&) {
        return 0;  // a folder that cannot be listed holds nothing to show
    }
    const std::string base = folder.back() == '/' ? folder : folder + "/";
    int count = 0;
    for (const platform::DirEntry& entry : listing) {
        const std::string path = base + entry.name;
        // A link to a folder is not entered (no cycles); a link to a file counts as the file.
        if (entry.type == platform::EntryType::Directory) {
            count += dirLoop(path, limit, level + 1);
        } else if (entry.type == platform::EntryType::File ||
                   (entry.type == platform::EntryType::Symlink && platform::fileExists(path))) {
            if (isLinkList(entry.name)) {
                count += idxLoop(path, limit, level + 1);
            } else if (isHtmlFile(entry.name)) {
                entries_.push_back(path);
                ++count;
            }
        }
    }
    return count;
}

// --- intervals ----------------------------------------------------------------------------------

bool singlePageStays(std::string_view text) {
    return text == "0" || text == "0.0";
}

std::int32_t singlePageMs(std::string_view text) {
    return lib::SecondsToMs(text, 20000);
}

std::int32_t pageIntervalMs(std::string_view text) {
    double seconds = kDefaultSeconds;
    if (!platform::TryStrToFloat(text, seconds) || !std::isfinite(seconds)) seconds = kDefaultSeconds;
    if (seconds < kShortestSeconds) seconds = kDefaultSeconds;
    const double ms = std::trunc(seconds * 1000.0);
    return ms >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(ms);
}

// --- slide show ---------------------------------------------------------------------------------

TickAction SlideShow::tick() {
    if (flgEnd || flgStop) {
        idxResume = idxPage;
        return flgEnd ? TickAction::Close : TickAction::Halt;
    }
    if (!flgFirst && idxPage == 0 && onePass && flgRun)
        return flgClose ? TickAction::Close : TickAction::PassEnd;
    if (flgRun && flgFirst) flgFirst = false;
    return TickAction::ShowPage;
}

AdvanceAction SlideShow::advance() {
    AdvanceAction action = AdvanceAction::Next;
    if (idxPage >= idxLast) {
        idxResume = 0;
        idxPage = 0;
        if (!flgRun && onePass) {
            pause();
            action = AdvanceAction::StopLast;
        }
    } else {
        ++idxPage;
    }
    flgFirst = false;
    return action;
}

void SlideShow::pause() {
    flgStop = true;
    idxResume = idxPage;
}

void SlideShow::restart() {
    flgStop = false;
    idxLast = count - 1;
    idxPage = std::clamp(idxResume, 0, std::max(count - 1, 0));
    if (flgRun && idxPage == 0) flgFirst = true;
}

void SlideShow::loaded(int entries) {
    count = entries;
    flgRun = true;
    flgFirst = true;
    restart();
}

void SlideShow::startAt(int index) {
    flgRun = false;
    idxResume = index;
    restart();
}

}  // namespace sorvane::linkwell
