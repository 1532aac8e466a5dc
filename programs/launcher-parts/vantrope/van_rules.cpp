/*
 * Implements the widget-free rules: command-line arguments are resolved against the data path and
 * sorted by upper-cased extension into a start target, and page kinds, picture frames and
 * full-screen rectangles are computed from plain sizes. The extension sets below are shared by
 * DecideTarget and PageKindOf, so changing kTextPages changes both the single start item and the
 * page kinds. No function keeps state between calls; the main window passes in values read from
 * its widgets and settings.
 */
#include "programs/launcher-parts/vantrope/van_rules.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/paths.h"

namespace sorvane::vantrope {

namespace {

// The result is compared against the dotted, upper-case sets below, so "photo.Jpg" matches ".JPG".
std::string upperExt(std::string_view path) {
    return platform::UpperCase(platform::ExtractFileExt(path));
}

template <std::size_t N>
bool oneOf(const std::string& value, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

// Only these lists are accepted after -LPag; ".LMP3" and ".LURL" lists count only as the first
// argument (kAllLists).
constexpr std::array<std::string_view, 3> kStartLists{".ZLNK", ".LPAG", ".LIMG"};
constexpr std::array<std::string_view, 5> kAllLists{".ZLNK", ".LPAG", ".LMP3", ".LIMG", ".LURL"};
constexpr std::array<std::string_view, 4> kPictures{".JPG", ".JPEG", ".PNG", ".BMP"};
constexpr std::array<std::string_view, 4> kTextPages{".TXT", ".INI", ".ZUST", ".ZURM"};

// An existing regular file (links followed): only such files are opened.
bool regularFile(const std::string& path) {
    const auto info = platform::fileInfo(path);
    return info && info->type == platform::EntryType::File;
}

bool folder(const std::string& path) {
    const auto info = platform::fileInfo(path);
    return info && info->type == platform::EntryType::Directory;
}

}  // namespace

Mode ModeOfName(std::string_view nameProg) {
    const std::string name = platform::UpperCase(nameProg);
    if (name == "LINKWELL") return Mode::Url;
    if (name == "CHIMEREL") return Mode::Mp3;
    if (name == "FOLIANT") return Mode::Page;
    return Mode::Viewer;
}

std::string TextProgOf(Mode mode) {
    using platform::ansi;
    switch (mode) {
        case Mode::Url:
            return ansi("LURLファイルで指定されたURLをスライドとして表示します") + "\r\n" + ansi("　");
        case Mode::Mp3:
            return ansi("指定されたMp3を演奏します") + "\r\n" + ansi("　");
        case Mode::Page:
            return ansi("ディレクトリ内の画像、またはリンクファイルで指定された") + "\r\n" +
                   ansi("画像等のページをスライドとして表示します　");
        case Mode::Viewer:
        default:
            return ansi("MP3と画像、URLなどを同時に観賞でき 自動終了する") + "\r\n" + ansi("統合ビュワー");
    }
}

StartTarget DecideTarget(const StartInput& in) {
    StartTarget target;
    // With no argument at all the param folder beside the program is taken: dirProg "/opt/v/bin"
    // gives "/opt/v/bin/../param". Its existence is not checked here.
    if (!in.anyArgument) {
        target.modFunc = kModFolder;
        target.folder = in.dirProg + "/../param";
        return target;
    }
    // optParamStr is set before the checks, so when -LPag names no usable list the raw value stays
    // in the result unless the first argument replaces it.
    if (!in.lpag.empty()) {
        target.optParamStr = in.lpag;
        const std::string list = platform::resolveDataPath(in.lpag);
        if (regularFile(list) && oneOf(upperExt(list), kStartLists)) {
            target.modFunc = kModList;
            target.optParamStr = list;
            return target;
        }
    }
    if (!in.dir.empty()) {
        const std::string dir = platform::resolveDataPath(in.dir);
        if (folder(dir)) {
            target.modFunc = kModFolder;
            target.folder = dir;
            return target;
        }
    }
    // A first argument starting with '-' is a switch, not a target; the result then stays
    // kModNone.
    if (in.argument1.empty() || in.argument1.front() == '-') return target;
    target.optParamStr = in.argument1;
    const std::string path = platform::resolveDataPath(in.argument1);
    // A regular file is sorted by extension; an unknown one such as ".DOC" sets modFunc back to
    // kModNone while optParamStr keeps the resolved path.
    if (regularFile(path)) {
        const std::string ext = upperExt(path);
        target.optParamStr = path;
        target.modFunc = kModItem;
        if (oneOf(ext, kAllLists)) {
            target.modFunc = kModList;
        } else if (ext == ".HTM" || ext == ".HTML") {
            target.itemKind = kKindHtml;
        } else if (ext == ".MP3") {
            target.itemKind = kKindMp3;
        } else if (oneOf(ext, kPictures)) {
            target.itemKind = kKindPicture;
        } else if (ext == ".GIF") {
            target.itemKind = kKindGif;
        } else if (oneOf(ext, kTextPages)) {
            target.itemKind = kKindText;
        } else {
            target.modFunc = kModNone;
        }
    } else if (platform::UpperCase(in.argument1.substr(0, 4)) == "HTTP") {
        target.modFunc = kModItem;
        target.itemKind = kKindUrl;
    } else if (folder(path)) {
        target.modFunc = kModFolder;
        target.folder = path;
    }
    return target;
}

// 0 or 3 become 1.
int NormalizeDispMon(int value) noexcept {
    return value < 1 || value > 2 ? 1 : value;
}

// 0 becomes 1 and 500 becomes 300.
int ClampInterval(int seconds) noexcept {
    return std::clamp(seconds, kShortestInterval, kLongestInterval);
}

// Negative input shows as "0:00:00"; hours wrap, so 90 000 000 ms (25 hours) shows as "1:00:00".
std::string TimeText(long long ms) {
    const long long seconds = std::max(0LL, ms) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", (seconds / 3600) % 24, (seconds / 60) % 60,
                  seconds % 60);
    return text;
}

std::string TimeHint(long long positionMs, long long lengthMs) {
    std::string text = TimeText(positionMs);
    if (lengthMs > 0) text += "/" + TimeText(lengthMs);
    return text;
}

// The URL test comes first, so an address ending in ".gif" is still a URL; an entry with no
// extension counts as a picture.
int PageKindOf(std::string_view entry) {
    if (platform::UpperCase(entry.substr(0, 4)) == "HTTP") return kKindUrl;
    const std::string ext = upperExt(entry);
    if (ext == ".HTML" || ext == ".HTM") return kKindHtml;
    if (oneOf(ext, kTextPages)) return kKindText;
    if (ext == ".GIF") return kKindGif;
    return kKindPicture;
}

std::string NamePart(std::string_view entry) {
    const std::size_t at = entry.find_last_of("/\\:");
    return std::string(at == std::string_view::npos ? entry : entry.substr(at + 1));
}

// The first start-up page overrides the fit index; otherwise 0 and 2 stretch and only 3 keeps the
// ratio.
PictureDrawing DrawingFor(int fitIndex, bool firstOfStartupShow) noexcept {
    if (firstOfStartupShow) return {true, true};
    return {fitIndex == 0 || fitIndex == 2, fitIndex == 3};
}

QRect PictureFrame(int fitIndex, const FitInput& in) {
    const QRect whole(QPoint(0, 0), in.area);
    const int w = in.picture.width();
    const int h = in.picture.height();
    // Modes 2 and 3, and any empty picture or area, take the whole area; this also keeps the
    // divisions below from dividing by zero.
    if (fitIndex == 2 || fitIndex == 3 || w <= 0 || h <= 0 || in.area.isEmpty()) return whole;
    if (fitIndex == 1) {
        const int width = std::min(w, in.area.width());
        const int height = std::min(h, in.area.height());
        return QRect((in.area.width() - width) / 2, (in.area.height() - height) / 2, width, height);
    }
    // 0: the picture's proportions.
    const double r = static_cast<double>(h) / w;
    const double aspect = static_cast<double>(in.area.height()) / in.area.width();
    const int margin = in.fullScreen ? 0 : 3;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    if (r >= aspect) {
        height = in.area.height();
        width = static_cast<int>(height / r);
        top = margin;
        left = (in.area.width() - width) / 2;
    } else {
        width = in.area.width();
        height = static_cast<int>(width * r);
        top = (in.area.height() - height) / 2;
        left = margin;
    }
    // The clip uses the combined width of multiMon primary-sized screens and the primary height,
    // not the area; multiMon below 1 counts as 1.
    const int screensWidth = in.screen.width() * std::max(in.multiMon, 1);
    if (left + width > screensWidth) width = screensWidth - left;
    if (top + height > in.screen.height()) height = in.screen.height() - top;
    return QRect(left, top, std::max(width, 0), std::max(height, 0));
}

QRect FullScreenGeometry(QSize screen, int multiMon, int dispMon) noexcept {
    // The rectangle overhangs the screens so the window frame lies outside them: a 1920x1080
    // screen, multiMon 2 and DispMon 1 give (-1, -3, 3846, 1086).
    const int left = dispMon == 2 ? screen.width() - 1 : -1;
    return QRect(left, -3, screen.width() * std::max(multiMon, 1) + 6, screen.height() + 6);
}

std::string ButtonProgram(int pageKind, const std::string& progImg, const std::string& progUrl) {
    // GIF and text pages have no program and get "".
    if (pageKind == kKindPicture) return progImg;
    if (pageKind == kKindUrl || pageKind == kKindHtml) return progUrl;
    return {};
}

std::string HandOverText(const std::vector<std::string>& media, bool utf8) {
    std::string text;
    for (std::size_t i = 0; i < media.size(); ++i) {
        std::string_view line = media[i];
        // Only the first entry loses a leading '|'. Every byte up to 0x20 counts as blank, so
        // tabs, CR and LF are trimmed too. Each line, the last included, ends with CR LF; an empty
        // list gives "".
        if (i == 0 && !line.empty() && line.front() == '|') line.remove_prefix(1);
        while (!line.empty() && static_cast<unsigned char>(line.front()) <= ' ')
            line.remove_prefix(1);
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
            line.remove_suffix(1);
        text += utf8 ? platform::toUtf8(line) : std::string(line);
        text += "\r\n";
    }
    return text;
}

}  // namespace sorvane::vantrope
