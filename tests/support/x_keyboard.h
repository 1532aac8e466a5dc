#pragma once
// The keyboard of a real X server, for a test that runs on one (tests/support/real_display.h).
// Keys are pressed and let go through the server's test extension (XTest) on a connection of
// their own: a key pressed is held until it is let go, and meanwhile the server repeats it and
// delivers it to the window with the focus, as it does a keyboard's.

#include <gtest/gtest.h>

#include <QObject>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

namespace sorvane::testing {

// X key symbols.
inline constexpr unsigned long kXKeyReturn = 0xff0d;
inline constexpr unsigned long kXKeyEscape = 0xff1b;
inline constexpr unsigned long kXKeyShift = 0xffe1;

class XTestKeyboard final {
public:
    explicit XTestKeyboard(const std::string& display);
    // Lets go of every key still held.
    ~XTestKeyboard();
    XTestKeyboard(const XTestKeyboard&) = delete;
    XTestKeyboard& operator=(const XTestKeyboard&) = delete;

    // Empty when the keyboard can be used, else why not.
    const std::string& error() const noexcept { return error_; }
    // Each returns once the server has taken the key.
    void press(unsigned long keySymbol);
    void release(unsigned long keySymbol);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::vector<unsigned long> held_;
    std::string error_;
};

// The presses and releases of one key (Qt's code) as the window system hands them to this
// application's windows (to `window` alone when given), with the server's time of each press.
class KeyArrivals final : public QObject {
public:
    explicit KeyArrivals(int key, const QWindow* window = nullptr);
    int presses() const noexcept { return static_cast<int>(pressTimes_.size()); }
    int releases() const noexcept { return releases_; }
    const std::vector<unsigned long>& pressTimes() const noexcept { return pressTimes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int key_;
    const QWindow* window_;
    std::vector<unsigned long> pressTimes_;
    int releases_ = 0;
};

// That the server repeats a key held down, or a test of held keys would pass for want of repeats:
// a probe window of its own, with the focus, must see at least 5 presses of Return within 2 s of
// the server's time while Return is held.
::testing::AssertionResult serverRepeatsKeys(XTestKeyboard& keyboard);

// Holds a key (X symbol `keySymbol`, Qt code `key`) down until `window` has received `presses`
// presses of it (the first and the server's repeats), lets it go, and returns once every event of
// it has arrived (a Shift pressed and let go after it has). Fails when the window closes first.
::testing::AssertionResult holdKey(XTestKeyboard& keyboard, unsigned long keySymbol, int key,
                                   const QWindow& window, int presses);

}  // namespace sorvane::testing
