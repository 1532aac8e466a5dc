/*
 * Sorts paths into lists, text pages and other pages by extension, picks the start mode from the
 * switches and the first argument, and moves the slide-show indices. It also builds a text page's
 * table of contents from its heading lines and computes picture frame and window geometry. Every
 * function works only on its arguments, or on SlideShow's own fields, and touches no widget.
 * SlideShow expects loaded() or startAt() before the timer's tick(), then advance() after each
 * page shown, with toggleStop() between ticks.
 */
#include "programs/launcher-parts/foliant/fol_rules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "lib/cmn/ap00_cmn.h"
#include "lib/str/zu_lib_str.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "programs/launcher-parts/common/play_lists.h"

namespace sorvane::foliant {

namespace {

// Upper-casing lets ".jpg" and ".JPG" match the same table entry.
std::string upperExt(std::string_view path) {
    return platform::UpperCase(platform::ExtractFileExt(path));
}

template <std::size_t N>
bool extIn(std::string_view path, const std::array<std::string_view, N>& exts) {
    const std::string ext = upperExt(path);
    return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

constexpr std::array<std::string_view, 6> kTextExts{".TXT", ".INI", ".LOG", ".CGI", ".ZUST", ".ZURM"};
// The single pages the first argument may name (".GIF" apart).
constexpr std::array<std::string_view, 10> kSingleExts{".JPG", ".JPEG", ".PNG", ".BMP",  ".TXT",
                                                       ".INI", ".LOG",  ".CGI", ".ZUST", ".ZURM"};

}  // namespace

bool isListFile(std::string_view path) {
    return launcherparts::FoliantRules().kindOf(path) == launcherparts::EntryKind::List;
}

bool isTextPage(std::string_view path) {
    return extIn(path, kTextExts);
}

bool isPageFile(std::string_view path) {
    return launcherparts::FoliantRules().kindOf(path) == launcherparts::EntryKind::Page;
}

// Checks run in a fixed order: no argument at all, then "-Lpag", then "-Dir", then the first
// argument. The first one that matches wins. A target that matches nothing keeps kModNone and an
// empty path.
StartTarget decideStart(bool anyArgument, std::string_view lpag, std::string_view dir, std::string_view arg1,
                        std::string_view dirProg) {
    using platform::PathSpelling;
    StartTarget target;
    if (!anyArgument) {
        target.modFunc = kModFolder;
        // With no argument the folder is fixed: "param" beside the program folder. Its existence
        // is not checked here.
        target.path = std::string(dirProg) + "/../param";
        return target;
    }
    // A "-Lpag" file that exists but is not a list kind falls through to the "-Dir" and argument
    // checks.
    if (!lpag.empty() && platform::fileExists(lpag, PathSpelling::FromData) && isListFile(lpag)) {
        target.modFunc = kModList;
        target.path = platform::resolveDataPath(lpag);
        return target;
    }
    if (!dir.empty() && platform::directoryExists(dir, PathSpelling::FromData)) {
        target.modFunc = kModFolder;
        target.path = platform::resolveDataPath(dir);
        return target;
    }
    // A first argument that begins with '-' is a switch, so no target comes from it.
    if (arg1.empty() || arg1.front() == '-') return target;
    if (platform::fileExists(arg1, PathSpelling::FromData)) {
        const std::string path = platform::resolveDataPath(arg1);
        // The list test comes first, then the picture and text kinds, then ".GIF". An existing
        // file of any other kind returns kModNone with no path.
        if (isListFile(path)) {
            target.modFunc = kModList;
        } else if (extIn(path, kSingleExts)) {
            target.modFunc = kModSingle;
            target.modPage = kPagePicture;
        } else if (upperExt(path) == ".GIF") {
            target.modFunc = kModSingle;
            target.modPage = kPageGif;
        } else {
            return target;
        }
        target.path = path;
    } else if (platform::directoryExists(arg1, PathSpelling::FromData)) {
        target.modFunc = kModFolder;
        target.path = platform::resolveDataPath(arg1);
    }
    return target;
}

TickAction SlideShow::tick() {
    // Stopping saves the current index in idxResume, so toggleStop() later resumes at the same
    // page.
    if (flgEnd || flgStop) {
        timerEnabled = false;
        idxResume = idxPage;
        return flgEnd ? TickAction::EndButton : TickAction::Paused;
    }
    // PassEnded needs three things. The index has wrapped to 0 after at least one page. The run is
    // one-pass. flgRun is set, which loaded() does and startAt() clears.
    if (!flgFirst && idxPage == 0 && onePass && flgRun) return TickAction::PassEnded;
    return TickAction::ShowPage;
}

void SlideShow::advance() {
    // From the last index the show wraps to 0. A one-pass run that the user started from the list
    // turns its timer off here. A run loaded at start-up instead ends at the next tick() through
    // PassEnded.
    if (idxPage == idxLast) {
        idxResume = 0;
        idxPage = 0;
        if (!flgRun && onePass) timerEnabled = false;
    } else {
        ++idxPage;
    }
    flgFirst = false;
}

void SlideShow::toggleStop() {
    if (flgStop) {
        flgStop = false;
        timerEnabled = true;
        // Resuming recomputes idxLast from count, so a count changed since the pause is picked up.
        idxLast = count - 1;
        idxPage = idxResume;
    } else {
        flgStop = true;
        idxResume = idxPage;
    }
}

void SlideShow::startAt(int index) {
    flgRun = false;
    flgStop = false;
    timerEnabled = true;
    idxLast = count - 1;
    idxPage = index;
    idxResume = index;
}

// With count 0, idxLast becomes -1.
void SlideShow::loaded(int entries) {
    count = entries;
    flgRun = true;
    flgFirst = true;
    flgClose = true;
    idxLast = count - 1;
    idxPage = idxResume;
    // apStop from the paused state restarts the run.
    flgStop = true;
    toggleStop();
}

// The first non-empty line always counts as a heading. Empty lines are skipped and add nothing to
// the offset. Line sizes are summed without separators, and the offset is clamped to INT32_MAX.
// Entry numbers start at 1, and parents holds each entry's parent number, with 0 for top level.
// Example: levels 1, 2, 2, 1 give parents 0, 1, 1, 0. The third entry takes the parent of
// lastAt[2], which is entry 1.
editor::TocTable folTocBuild(const std::vector<std::string>& lines, int depth, int pointDepth) {
    lib::ResetPointCounters(pointDepth);
    editor::TocTable table;
    std::array<std::int32_t, kFolMaxLevel + 2> lastAt{};
    std::int64_t offset = 0;
    int previousLevel = 1;
    bool firstLine = true;

    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        if (line.empty()) continue;
        if (editor::cmnIsHeading(line) != 0 || firstLine) {
            firstLine = false;
            // The level is the count of '.' in the heading marker. A marker without dots is level
            // 1.
            int level = lib::CharCount(editor::cmnMarker(line), ".");
            if (level == 0) level = 1;
            // A jump of more than one level is cut down. A level 3 heading right after a level 1
            // heading becomes level 2.
            if (level > previousLevel + 1) level = previousLevel + 1;
            // Headings deeper than `depth` or kFolMaxLevel, or past kTocMaxEntries, get no node.
            // They also leave previousLevel unchanged.
            if (level <= depth && level <= kFolMaxLevel && table.count() < editor::kTocMaxEntries) {
                const std::int32_t entryNo = table.count() + 1;
                editor::TYP_TOC entry;
                entry.entryNo = entryNo;
                entry.lineIndex = static_cast<std::int32_t>(k);
                entry.charOffset = static_cast<std::int32_t>(std::min<std::int64_t>(offset, INT32_MAX));
                entry.nodeText = editor::pointGet(level) + editor::headingTitle(line);

                std::int32_t parent = 0;
                const auto parentOf = [&table](std::int32_t entryNumber) {
                    return entryNumber > 0 ? table.parents[static_cast<std::size_t>(entryNumber - 1)] : 0;
                };
                if (table.entries.empty()) {
                    level = 1;
                } else if (level == 1) {
                    parent = 0;
                } else if (level > previousLevel) {
                    parent = lastAt[static_cast<std::size_t>(previousLevel)];
                } else {
                    parent = parentOf(lastAt[static_cast<std::size_t>(level)]);
                }
                table.entries.push_back(std::move(entry));
                table.parents.push_back(parent);
                lastAt[static_cast<std::size_t>(level)] = entryNo;
                previousLevel = level;
            }
        }
        offset += static_cast<std::int64_t>(line.size());
    }
    return table;
}

int fontHeightFor(int scType) noexcept {
    return lib::CharHeightOf(scType);
}

int buttonHeightFor(int scType) noexcept {
    // Class 6 gives 20, any other class 18.
    return scType == 6 ? 20 : 18;
}

QRect fixedRatioFrame(const FixedRatioInput& in) {
    QRect frame;
    // A picture or panel with no size gets the whole panel.
    if (in.pictureWidth <= 0 || in.pictureHeight <= 0 || in.panel.height() <= 0) {
        return QRect(QPoint(0, 0), in.panel);
    }
    const double r = static_cast<double>(in.pictureWidth) / in.pictureHeight;
    const double p = static_cast<double>(in.panel.width()) / in.panel.height();
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    // The frame fills the panel on the picture's wider side and keeps its aspect ratio on the
    // other. Example: an 800x600 picture in a 1000x500 panel gives r 1.33, which is not above p 2.
    // Height is then 500, width 666, left (1000-666)/2 = 167, and top 3, or 0 in full screen.
    if (r > p) {
        width = in.panel.width();
        height = static_cast<int>(width / r);
        top = (in.panel.height() - height) / 2;
        left = in.fullScreen ? 0 : 3;
    } else {
        height = in.panel.height();
        width = static_cast<int>(r * height);
        top = in.fullScreen ? 0 : 3;
        left = (in.panel.width() - width) / 2;
    }
    // The result is clipped to the area width and screen height, never below zero.
    if (left + width > in.areaWidth) width = in.areaWidth - left;
    if (top + height > in.screenHeight) height = in.screenHeight - top;
    frame.setRect(left, top, std::max(width, 0), std::max(height, 0));
    return frame;
}

SingleLayout singlePictureLayout(const SingleInput& in) {
    SingleLayout out;
    out.stretch = in.sizeIndex == 2;
    out.proportional = in.sizeIndex == 3;
    const int w = in.pictureWidth;
    const int h = in.pictureHeight;
    const int innerWidth = in.areaWidth - in.borderWidth;
    const int innerHeight = in.areaHeight - in.borderHeight;
    const QSize natural(w + in.borderWidth, h + in.borderHeight);
    // Index 1 keeps the natural size and stretches. leftZero and topZero mark the sides where the
    // picture is larger than the inside of the area.
    if (in.sizeIndex == 1) {
        out.window = natural;
        out.leftZero = w > innerWidth;
        out.topZero = h > innerHeight;
        out.stretch = true;
        return out;
    }
    if (w <= 0 || h <= 0 || innerWidth <= 0 || innerHeight <= 0) {
        out.window = natural;
        return out;
    }
    const double r = static_cast<double>(w) / h;
    const double screenRatio = static_cast<double>(innerWidth) / innerHeight;
    // Only a picture larger than the area's inside shrinks, and it keeps its ratio. Example: area
    // 1280x1024 with borders 16x39 leaves 1264x985. A 2000x1000 picture has r 2, above 1.28. The
    // window becomes 1280 wide and 1264*1000/2000 + 39 = 671 high.
    if (r > screenRatio) {
        if (w > innerWidth) {
            out.proportional = true;
            out.leftZero = true;
            out.window = QSize(in.areaWidth,
                               static_cast<int>(static_cast<double>(innerWidth) * h / w) + in.borderHeight);
        } else {
            out.window = natural;
        }
    } else if (h > innerHeight) {
        out.proportional = true;
        out.topZero = true;
        out.window = QSize(static_cast<int>(innerHeight * r) + in.borderWidth, in.areaHeight);
    } else {
        out.window = natural;
    }
    return out;
}

QPoint singlePosition(std::string_view pos, int areaWidth, int windowWidth, int formLeft, int formTop) {
    // The match is exact and case-sensitive.
    if (pos == "Left") return QPoint(0, 0);
    if (pos == "Right") return QPoint(areaWidth - windowWidth, 0);
    return QPoint(formLeft, formTop);
}

}  // namespace sorvane::foliant
