/*
 * Implements the capture window's logic: capture file names from the week-season date, the
 * countdown cycle, saving a BMP without replacing any file, and a CaptureService chosen at run
 * time. CaptureCycle only tells its caller what to do next and how many milliseconds to wait
 * before calling next() again; it never touches windows or the screen. When built with
 * SORVANE_CAPTURE_XCB and running with an X11 connection, XcbCapture reads window manager
 * properties to find the active window and its frame. Otherwise UnsupportedCapture returns no
 * window and null images. Both grab pixels through Qt's screen grab.
 */
#include "programs/calmira/tools/capture_core.h"

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/calendar/zu_lib_date.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/rename.h"
#include "platform/fs/workfiles.h"

#ifdef SORVANE_CAPTURE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace sorvane::calmira {

std::string CaptureFileName(platform::DateTime now) {
    int year2 = 0, season = 0, week = 0, flag53 = 0, weekday = 0;
    lib::zuTDate2K(platform::DateOf(now), year2, season, week, flag53, weekday);
    int h = 0, m = 0, s = 0, ms = 0;
    platform::DecodeTime(now, h, m, s, ms);
    char name[64];
    // The year keeps two digits and season, week and weekday one digit each, through the modulo
    // operations.
    std::snprintf(name, sizeof name, "sor%02d%d%d%d_%02d%02d%02d.bmp", year2 % 100, season % 10, week % 10,
                  weekday % 10, h, m, s);
    return name;
}

void CaptureCycle::start(int seconds) noexcept {
    running_ = true;
    phase_ = Phase::Count;
    // The count is in half-second steps: 3 seconds gives 6.
    n_ = static_cast<long long>(seconds) * 2;
}

// Trace for seconds = 3: n_ 6..1 give ShowRemaining 3, 2, 2, 1, 1, 0, each 500 ms apart; at n_ 0
// comes TakeWindow (1000 ms), then Wait (200 ms), then Capture with n_ set back to 6. Zero or
// negative seconds go straight to TakeWindow. After stop(), every call returns Ended.
CaptureCycle::Step CaptureCycle::next(int seconds) noexcept {
    if (!running_) return {Action::Ended, 0, 0};
    switch (phase_) {
        case Phase::Count:
            if (n_ > 0) {
                const int shown = static_cast<int>(n_ / 2);
                --n_;
                return {Action::ShowRemaining, shown, 500};
            }
            phase_ = Phase::AfterTake;
            return {Action::TakeWindow, 0, 1000};
        case Phase::AfterTake:
            phase_ = Phase::AfterWait;
            return {Action::Wait, 0, 200};
        case Phase::AfterWait:
            phase_ = Phase::Count;
            n_ = static_cast<long long>(seconds) * 2;
            return {Action::Capture, 0, 0};
    }
    return {Action::Ended, 0, 0};
}

// Right and bottom are left + width and top + height, so a 100x50 rectangle at (10,20) gives
// Right:110,Bottom:70, not QRect's inclusive 109 and 69.
std::string RectText(const QRect& rect) {
    char text[96];
    std::snprintf(text, sizeof text, "Left:%d,Top:%d,Right:%d,Bottom:%d", rect.left(), rect.top(),
                  rect.left() + rect.width(), rect.top() + rect.height());
    return text;
}

std::string CaptureFileNameVariant(platform::DateTime now, int n) {
    const std::string name = CaptureFileName(now);
    if (n <= 1) return name;
    // Cuts the 4-character ".bmp" and adds "_n": for n = 2, "sor09325_140312.bmp" becomes
    // "sor09325_140312_2.bmp".
    return name.substr(0, name.size() - 4) + "_" + std::to_string(n) + ".bmp";
}

std::string SaveCapture(const QImage& image, const std::string& tmpDir, platform::DateTime now) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding in memory first means a failed encode throws before any file is created.
    if (image.isNull() || !image.save(&buffer, "BMP")) {
        throw platform::IoError(platform::ansi("画像を保存できません。"));
    }
    const std::string folder = platform::temporaryFolder(tmpDir);
    const std::string_view data(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The whole picture goes to a new file of its own first, then takes the first free name: a full
    // disk never leaves half a picture under a capture's name, and nothing is ever replaced.
    std::string part;
    // Tries .sor-<pid>-0.part, -1, and so on; a name already taken moves on to the next one, while
    // any other error, or EEXIST at n = 100, is rethrown. A non-empty path ends the loop.
    for (int n = 0; part.empty(); ++n) {
        try {
            part = platform::createExclusiveFile(
                folder, ".sor-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part", data);
        } catch (const platform::IoError& e) {
            if (e.errnoValue() != EEXIST || n >= 100) throw;
        }
    }
    // Names n = 1..1000 are tried without replacing; an error other than EEXIST stops at once.
    // Either way the part file is then deleted and the base name goes into the error.
    for (int n = 1; n <= 1000; ++n) {
        const std::string path = folder + CaptureFileNameVariant(now, n);
        int error = 0;
        if (platform::renameNoReplace(part, path, &error)) return path;
        if (error != EEXIST) break;
    }
    platform::deleteFile(part);
    throw platform::IoError(platform::ansi("画像を保存できません: ") + folder + CaptureFileName(now));
}

namespace {

class UnsupportedCapture final : public CaptureService {
public:
    bool supported() const override { return false; }
    std::optional<ActiveWindowInfo> activeWindow() override { return std::nullopt; }
    QImage grab(const QRect&) override { return {}; }
};

// grabWindow(0, ...) takes coordinates relative to the screen, so the screen's origin is
// subtracted. The screen is the one under the rectangle's centre, else the primary one.
QImage grabScreen(const QRect& rect) {
    if (rect.isEmpty()) return {};
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect g = screen->geometry();
    return screen->grabWindow(0, rect.x() - g.x(), rect.y() - g.y(), rect.width(), rect.height()).toImage();
}

#ifdef SORVANE_CAPTURE_XCB
class XcbCapture final : public CaptureService {
public:
    explicit XcbCapture(xcb_connection_t* c) : c_(c) {
        const xcb_setup_t* setup = xcb_get_setup(c_);
        // The root window of the first screen in the connection setup.
        root_ = xcb_setup_roots_iterator(setup).data->root;
    }
    bool supported() const override { return true; }

    std::optional<ActiveWindowInfo> activeWindow() override {
        const auto active = windowProperty(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
        xcb_window_t w = 0;
        // The property holds one 32-bit window id; fewer than 4 bytes means the property is absent
        // or of another type.
        if (active.size() >= 4) {
            std::memcpy(&w, active.data(), 4);
        } else {
            // No window manager names the active window: the top-level window that holds the
            // keyboard focus stands in for it.
            w = focusedTopLevel();
        }
        if (w == 0) return std::nullopt;
        return windowInfo(w);
    }

    QImage grab(const QRect& rect) override { return grabScreen(rect); }

private:
    // The frame's rectangle (the window's own without a window manager) and the title of `w`.
    std::optional<ActiveWindowInfo> windowInfo(xcb_window_t w) {
        auto* geo = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
        if (!geo) return std::nullopt;
        auto* tr =
            xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr);
        // Geometry x and y are relative to the parent, so the translation to the root gives screen
        // coordinates; without a translation reply the raw geometry is used.
        QRect rect(tr ? tr->dst_x : geo->x, tr ? tr->dst_y : geo->y, geo->width, geo->height);
        std::free(tr);
        std::free(geo);
        const auto extents = windowProperty(w, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
        if (extents.size() >= 16) {
            std::uint32_t e[4];
            std::memcpy(e, extents.data(), 16);
            // The extents are left, right, top, bottom. For example, extents 2, 2, 24, 2 on an
            // 800x600 window at (100,100) give (98,76) and 804x626.
            rect.adjust(-static_cast<int>(e[0]), -static_cast<int>(e[2]), static_cast<int>(e[1]),
                        static_cast<int>(e[3]));
        }
        std::string title = windowProperty(w, "_NET_WM_NAME", atom("UTF8_STRING"));
        if (title.empty()) title = windowProperty(w, "WM_NAME", XCB_ATOM_STRING);
        QString q = QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
        // Cut to 255 characters of the decoded text before conversion.
        return ActiveWindowInfo{rect, platform::fromQString(q.left(255))};
    }

    // The child of the root window that holds the keyboard focus (where the focus follows the
    // pointer, the one under the pointer); 0 when there is none.
    xcb_window_t focusedTopLevel() {
        auto* focus = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
        if (!focus) return 0;
        xcb_window_t w = focus->focus;
        std::free(focus);
        // PointerRoot focus follows the pointer: the root's child under the pointer is used, or 0
        // when the pointer is on another screen.
        if (w == XCB_INPUT_FOCUS_POINTER_ROOT) {
            auto* pointer = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr);
            if (!pointer) return 0;
            w = pointer->same_screen ? pointer->child : 0;
            std::free(pointer);
        }
        if (w == XCB_INPUT_FOCUS_NONE || w == root_) return 0;
        // Climbs parents until the one whose parent is the root, which is the top-level window.
        for (int depth = 0; depth < 64; ++depth) {  // nesting is shallow; a bound all the same
            auto* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr);
            if (!tree) return 0;
            const xcb_window_t parent = tree->parent;
            std::free(tree);
            if (parent == root_) return w;
            if (parent == XCB_NONE) return 0;
            w = parent;
        }
        return 0;
    }

    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(
            c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    std::string windowProperty(xcb_window_t w, const char* name, xcb_atom_t type) {
        // Reads from offset 0 up to 1024 32-bit units, so longer values come back cut. A property
        // of another type returns an empty value.
        auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, atom(name), type, 0, 1024), nullptr);
        if (!r) return {};
        const int len = xcb_get_property_value_length(r);
        std::string value(static_cast<const char*>(xcb_get_property_value(r)),
                          static_cast<std::size_t>(std::max(0, len)));
        std::free(r);
        return value;
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
};
#endif

}  // namespace

std::unique_ptr<CaptureService> MakeCaptureService() {
#ifdef SORVANE_CAPTURE_XCB
    // nativeInterface returns null outside an X11 session, which leads to the unsupported service.
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (xcb_connection_t* c = x11->connection()) return std::make_unique<XcbCapture>(c);
    }
#endif
    return std::make_unique<UnsupportedCapture>();
}

}  // namespace sorvane::calmira
