/*
 * Linkwell's widget-free rules: file-kind tests that defer to the shared Linkwell rules, the start
 * decision FormCreate runs off the window thread, the interval texts, and the SlideShow state. The
 * window's timer drives SlideShow. tick() says what a tick means, and after a page is shown
 * advance() moves idxPage on. pause, restart, loaded and startAt set the flags and indexes the
 * next tick reads.
 */
#include "programs/launcher-parts/linkwell/lw_rules.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "lib/cmn/find_file.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "programs/launcher-parts/common/play_lists.h"

namespace sorvane::linkwell {

namespace {

constexpr double kDefaultSeconds = 20.0;
constexpr double kShortestSeconds = 0.2;

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares false rather
    // than throwing.
    return text.substr(0, prefix.size()) == prefix;
}

bool existingFile(std::string_view path) {
    return platform::fileExists(path, platform::PathSpelling::FromData);
}

bool existingFolder(std::string_view path) {
    // The empty check keeps an unset switch, such as a missing "-Dir", from counting as a folder.
    return !path.empty() && platform::directoryExists(path, platform::PathSpelling::FromData);
}

}  // namespace

bool isWebAddress(std::string_view text) {
    return launcherparts::IsWebAddress(text);
}

bool isLinkList(std::string_view path) {
    return launcherparts::LinkwellRules().kindOf(path) == launcherparts::EntryKind::List;
}

bool isHtmlFile(std::string_view path) {
    return launcherparts::LinkwellRules().kindOf(path) == launcherparts::EntryKind::Page;
}

// --- start mode ---------------------------------------------------------------------------------

std::string findIndexPage(const std::string& indexFolder) {
    if (!existingFolder(indexFolder)) return {};
    return lib::FindFile(platform::resolveDataPath(indexFolder), "_index.html", 1, 10);
}

StartTarget decideStart(const StartInput& in) {
    StartTarget target;
    if (!in.anyArgument) {
        // No arguments means folder mode on the param folder beside the program; whether that
        // folder exists is not checked here.
        target.folder = in.dirProg + "/../param";
        target.modFunc = kModFolder;
        return target;
    }
    if (const std::string page = findIndexPage(in.indexFolder); !page.empty()) {
        target.url = page;
        target.modFunc = kModSingle;
        return target;
    }
    std::string candidate = in.lurl;
    // A first argument starting with "-" is a switch, not a target.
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
            // An existing file that is neither a list nor HTML returns kModNone without trying
            // "-Dir".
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

// --- intervals ----------------------------------------------------------------------------------

bool singlePageStays(std::string_view text) {
    // Only these two exact spellings count; "00" or " 0" go to singlePageMs instead.
    return text == "0" || text == "0.0";
}

std::int32_t singlePageMs(std::string_view text) {
    return lib::SecondsToMs(text, 20000);
}

std::int32_t pageIntervalMs(std::string_view text) {
    double seconds = kDefaultSeconds;
    // "0.1" is below 0.2 and becomes 20 s, "1.5" gives 1500 ms, and "abc" or "inf" give 20000.
    if (!platform::TryStrToFloat(text, seconds) || !std::isfinite(seconds)) seconds = kDefaultSeconds;
    if (seconds < kShortestSeconds) seconds = kDefaultSeconds;
    const double ms = std::trunc(seconds * 1000.0);
    // Values at or above INT32_MAX are clamped before the cast, which could not hold them.
    return ms >= static_cast<double>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(ms);
}

// --- slide show ---------------------------------------------------------------------------------

TickAction SlideShow::tick() {
    // A stop or an end saves the current page for resuming; an end wins over a stop.
    if (flgEnd || flgStop) {
        idxResume = idxPage;
        return flgEnd ? TickAction::Close : TickAction::Halt;
    }
    // The pass ends when the show is back at entry 0 after at least one page, in one-pass mode,
    // for a run loaded at start-up.
    if (!flgFirst && idxPage == 0 && onePass && flgRun)
        return flgClose ? TickAction::Close : TickAction::PassEnd;
    // flgFirst lets the first tick at index 0 show the page instead of ending the pass.
    if (flgRun && flgFirst) flgFirst = false;
    return TickAction::ShowPage;
}

AdvanceAction SlideShow::advance() {
    AdvanceAction action = AdvanceAction::Next;
    // Past the last entry the index wraps to 0: with 3 entries, idxPage 2 goes to 0, and the next
    // tick sees the end of the pass.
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
    // idxResume is clamped into 0..count-1; with no entries the page is 0 and idxLast is -1.
    idxPage = std::clamp(idxResume, 0, std::max(count - 1, 0));
    // When a run loaded at start rests at 0 after a pass, flgFirst is set so the next tick starts
    // a new pass.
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
