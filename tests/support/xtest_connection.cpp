// The X side of XTestKeyboard (tests/support/x_keyboard.h), apart from Qt: Xlib's names (KeyPress,
// Status, None) are macros that would clash with Qt's.
#include <algorithm>

#include "tests/support/x_keyboard.h"

// Last: after these, no header of Qt's may follow.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace sorvane::testing {

struct XTestKeyboard::Connection {
    Display* display = nullptr;
};

XTestKeyboard::XTestKeyboard(const std::string& display) : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(display.c_str());
    if (x_->display == nullptr) {
        error_ = "cannot open display " + display;
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(x_->display, &event, &error, &major, &minor))
        error_ = "the X server on " + display + " has no XTest extension";
}

XTestKeyboard::~XTestKeyboard() {
    if (x_->display == nullptr) return;
    const std::vector<unsigned long> held = held_;
    for (const unsigned long key : held)
        release(key);
    XCloseDisplay(x_->display);
}

namespace {

void send(Display* display, unsigned long keySymbol, bool down) {
    const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(keySymbol));
    XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
    XSync(display, False);
}

}  // namespace

void XTestKeyboard::press(unsigned long keySymbol) {
    if (!error_.empty()) return;
    send(x_->display, keySymbol, true);
    held_.push_back(keySymbol);
}

void XTestKeyboard::release(unsigned long keySymbol) {
    if (!error_.empty()) return;
    send(x_->display, keySymbol, false);
    held_.erase(std::remove(held_.begin(), held_.end(), keySymbol), held_.end());
}

}  // namespace sorvane::testing
