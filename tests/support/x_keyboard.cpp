/*
 * Watches the key events the X server delivers while XTestKeyboard holds keys. KeyArrivals filters
 * the application's events and records one key's presses and releases at windows.
 * serverRepeatsKeys() and holdKey() press through XTestKeyboard, wait on those records with
 * waitUntil(), and always release. They then tap Shift, whose arriving release shows that no event
 * of the held key is still pending.
 */
#include "tests/support/x_keyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include "tests/support/wait_until.h"

namespace sorvane::testing {

KeyArrivals::KeyArrivals(int key, const QWindow* window) : key_(key), window_(window) {
    // It is installed on the application object, so it sees each event sent to any object before
    // that object does.
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyArrivals::eventFilter(QObject* watched, QEvent* event) {
    // The window system's key events reach a window first, then the widgets inside it.
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // Only the event as it reaches a window counts, so a key passed on to a widget afterwards is
    // not counted twice. A null window_ accepts every window.
    if (keyEvent && watched->isWindowType() && (window_ == nullptr || watched == window_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == key_) {
            if (event->type() == QEvent::KeyPress) {
                // The timestamp is in the server's milliseconds; serverRepeatsKeys() uses it to
                // measure the repeat rate.
                pressTimes_.push_back(static_cast<unsigned long>(key->timestamp()));
            } else {
                ++releases_;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

::testing::AssertionResult serverRepeatsKeys(XTestKeyboard& keyboard) {
    constexpr int kPresses = 5;
    constexpr unsigned long kWithin = 2000;  // ms of the server's time
    if (!keyboard.error().empty()) return ::testing::AssertionFailure() << keyboard.error();
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("probe"));
    probe.resize(200, 100);
    probe.show();
    probe.activateWindow();
    if (!QTest::qWaitForWindowActive(&probe))
        return ::testing::AssertionFailure() << "the probe window did not become active";
    probe.setFocus();
    KeyArrivals arrivals(Qt::Key_Return);
    keyboard.press(kXKeyReturn);
    const ::testing::AssertionResult repeated = waitUntil(
        [&] {
            const auto& times = arrivals.pressTimes();
            // The wait stops at kPresses presses, or as soon as the presses span more than
            // kWithin, since five can no longer fit. For example, presses at 0 and 2100 ms end it
            // with two.
            return times.size() >= kPresses || (!times.empty() && times.back() - times.front() > kWithin);
        },
        "Return held over the probe window to repeat");
    // The key is released even when the wait failed, so it is never left held.
    keyboard.release(kXKeyReturn);
    if (!repeated) return repeated;
    const auto& times = arrivals.pressTimes();
    // This is reached only when the wait ended on the span, so at least one press exists and
    // back() is valid.
    if (times.size() < kPresses)
        return ::testing::AssertionFailure()
               << "the X server does not repeat a key held down: " << times.size() << " presses in "
               << times.back() - times.front() << " ms";
    if (times[kPresses - 1] - times.front() > kWithin)
        return ::testing::AssertionFailure()
               << "the X server repeats too slowly: " << kPresses << " presses took "
               << times[kPresses - 1] - times.front() << " ms";
    // Its release and the repeats still on their way go to the probe, not to the test's window.
    KeyArrivals shift(Qt::Key_Shift);
    keyboard.press(kXKeyShift);
    keyboard.release(kXKeyShift);
    return waitUntil([&] { return shift.releases() > 0; }, "the probe's last key events");
}

::testing::AssertionResult holdKey(XTestKeyboard& keyboard, unsigned long keySymbol, int key,
                                   const QWindow& window, int presses) {
    if (!keyboard.error().empty()) return ::testing::AssertionFailure() << keyboard.error();
    KeyArrivals arrivals(key, &window);
    keyboard.press(keySymbol);
    const ::testing::AssertionResult held =
        waitUntil([&] { return arrivals.presses() >= presses || !window.isVisible(); },
                  "the presses of the key held down");
    keyboard.release(keySymbol);
    if (!held) return held;
    // Too few presses here means the wait ended because the window stopped being visible.
    if (arrivals.presses() < presses)
        return ::testing::AssertionFailure()
               << "the window closed after " << arrivals.presses() << " presses of the key held down";
    // Events come in the order the server sent them: once the Shift's release is here, every
    // event of the key is too.
    KeyArrivals shift(Qt::Key_Shift);
    keyboard.press(kXKeyShift);
    keyboard.release(kXKeyShift);
    return waitUntil([&] { return shift.releases() > 0; }, "the last events of the key held down");
}

}  // namespace sorvane::testing
