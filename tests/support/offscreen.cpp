/*
 * Chooses the Qt platform for a test program through environment variables, before its application
 * object reads them. The constructor walks the arguments once, taking out every --real-display and
 * --screen switch, shifting the rest down in place; the last switch of each kind wins. A named
 * display selects the X11 platform there; otherwise an optional screen size becomes a JSON screen
 * file in dir_'s temporary folder, named after the offscreen platform.
 */
#include "tests/support/offscreen.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sorvane::testing {

namespace {

constexpr const char* kPlatform = "offscreen";
constexpr std::string_view kScreenSwitch = "--screen=";
constexpr std::string_view kDisplaySwitch = "--real-display=";

// Filled by the constructor and read by realDisplay; it stays empty in the usual offscreen run.
std::string& namedDisplay() {
    static std::string display;
    return display;
}

// "<width>x<height>" with both in 1..16384, or false.
bool parseSize(std::string_view text, int& width, int& height) {
    // Splits at the first 'x': "1280x1024" gives 1280 and 1024; "1280x" fails on the empty height,
    // and "12x34x5" fails because from_chars stops at the second 'x' before the end.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int& value) {
        const char* end = digits.data() + digits.size();
        const auto [at, error] = std::from_chars(digits.data(), end, value);
        return error == std::errc() && at == end && !digits.empty() && value > 0 && value <= 16384;
    };
    return number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

// No display of the caller's: Qt's offscreen platform opens the X display DISPLAY names for
// OpenGL, and the web engine then draws through it; a child forked from the test shares that
// connection, and its end in the GL driver's exit handler can block for good.
void leaveCallersDisplay() {
    ::setenv("DISPLAY", "", 1);
    ::setenv("WAYLAND_DISPLAY", "", 1);
}

}  // namespace

void useOffscreenPlatform() {
    leaveCallersDisplay();
    ::setenv("QT_QPA_PLATFORM", kPlatform, 1);
}

OffscreenPlatform::OffscreenPlatform(int& argc, char** argv, std::optional<ScreenSize> screen) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with(kDisplaySwitch)) {
            namedDisplay() = arg.substr(kDisplaySwitch.size());
            continue;
        }
        if (!arg.starts_with(kScreenSwitch)) {
            argv[kept++] = argv[i];
            continue;
        }
        ScreenSize named;
        if (!parseSize(arg.substr(kScreenSwitch.size()), named.width, named.height)) {
            std::fprintf(stderr, "%s: %s is not a screen size (--screen=<width>x<height>, e.g. 1280x1024)\n",
                         argv[0], argv[i]);
            std::exit(2);
        }
        screen = named;
    }
    argc = kept;
    // Keeps argv terminated after the shortening, as it was at argv[argc] before; kept never
    // exceeds the old argc, so that slot exists.
    argv[argc] = nullptr;
    if (!namedDisplay().empty()) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", namedDisplay().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        return;
    }
    std::string platform = kPlatform;
    if (screen) {
        dir_.emplace();
        const std::string file = dir_->write(
            "screens.json", "{\"screens\": [{\"name\": \"primary\", \"x\": 0, \"y\": 0, \"width\": " +
                                std::to_string(screen->width) +
                                ", \"height\": " + std::to_string(screen->height) +
                                ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1.0}]}\n");
        // With 1280x1024 this gives "offscreen:configfile=<folder>/screens.json", a single screen
        // of that size at 96 dpi.
        platform += ":configfile=" + file;
    }
    leaveCallersDisplay();
    ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

const std::string& realDisplay() {
    return namedDisplay();
}

}  // namespace sorvane::testing
