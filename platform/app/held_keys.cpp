/*
 * Tells the first press of Return, Enter or Esc from a repeat of it. HeldKeys is an event filter
 * on the whole application that passes each key event, once, into HeldKeyState. HeldKeyState keeps
 * a down flag for each of the three keys. It also keeps the slot and time of the window system's
 * latest release, so that a press arriving straight after it with the same time counts as a
 * repeat. instance() makes the watch as a child of the application object; the destructor clears
 * the global pointer so it never dangles.
 */
#include "platform/app/held_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace sorvane::platform {

// --- HeldKeyState ------------------------------------------------------------------------------------

bool HeldKeyState::tracked(int key) noexcept {
    return slotOf(key) >= 0;
}

int HeldKeyState::slotOf(int key) noexcept {
    switch (key) {
        case Qt::Key_Return:
            return 0;
        case Qt::Key_Enter:
            return 1;
        case Qt::Key_Escape:
            return 2;
        default:
            return -1;
    }
}

bool HeldKeyState::press(const Stroke& stroke) noexcept {
    const int index = slotOf(stroke.key);
    // Every press and release resets pairSlot_, so any event between a release and a press, even
    // of another key, breaks the pair.
    const bool pairedWithRelease =
        stroke.fromWindowSystem && index >= 0 && index == pairSlot_ && stroke.time == pairTime_;
    pairSlot_ = -1;
    if (index < 0) return true;
    bool& down = down_[static_cast<std::size_t>(index)];
    // A window-system release of Return at time 500, then a press at 500, is a repeat; the same
    // press at time 501 is a first press.
    const bool first = !down && !stroke.flaggedRepeat && !pairedWithRelease;
    down = true;
    lastKey_ = stroke.key;
    lastFirst_ = first;
    return first;
}

void HeldKeyState::release(const Stroke& stroke) noexcept {
    const int index = slotOf(stroke.key);
    pairSlot_ = -1;
    // A flagged release is the first half of a repeat: Qt has seen the press that follows it.
    if (index < 0 || stroke.flaggedRepeat) return;
    down_[static_cast<std::size_t>(index)] = false;
    if (stroke.fromWindowSystem) {
        pairSlot_ = index;
        pairTime_ = stroke.time;
    }
}

void HeldKeyState::clear() noexcept {
    // A release that may be half of a repeat stays: the press of its pair may still be on its way.
    down_.fill(false);
    // With lastFirst_ true, repeating() stays false until a later press is judged a repeat.
    lastFirst_ = true;
}

bool HeldKeyState::repeating(int key) const noexcept {
    const auto same = [](int a, int b) {
        // Enter maps to Return, so asking about either key matches a press of the other.
        const auto plain = [](int k) { return k == Qt::Key_Enter ? static_cast<int>(Qt::Key_Return) : k; };
        return plain(a) == plain(b);
    };
    if (lastFirst_ || !same(key, lastKey_)) return false;
    // lastKey_ is set only for a tracked key, and lastFirst_ starts true, so slotOf here is never
    // -1.
    return down_[static_cast<std::size_t>(slotOf(lastKey_))];
}

// --- HeldKeys ----------------------------------------------------------------------------------------

namespace {
HeldKeys* theWatch = nullptr;
}

HeldKeys& HeldKeys::instance() {
    if (theWatch == nullptr) theWatch = new HeldKeys(QCoreApplication::instance());
    return *theWatch;
}

HeldKeys::HeldKeys(QObject* application) : QObject(application) {
    application->installEventFilter(this);
}

HeldKeys::~HeldKeys() {
    if (theWatch == this) theWatch = nullptr;
}

bool HeldKeys::firstPress(const QKeyEvent& press) {
    if (press.type() != QEvent::KeyPress || !HeldKeyState::tracked(press.key())) return true;
    // A null receiver makes see() skip an event the filter has already recorded; firstPress then
    // returns that recording's verdict instead of judging the press twice.
    see(nullptr, press);
    return seenFirst_;
}

void HeldKeys::see(const QObject* receiver, const QKeyEvent& event) {
    const bool seenAlready =
        receiver != nullptr && receiver->isWindowType()
            ? false  // the window system's events reach a window first
            : &event == seen_ && event.type() == seenType_ && event.timestamp() == seenTime_;
    if (seenAlready) return;
    const HeldKeyState::Stroke stroke{event.key(), static_cast<unsigned long>(event.timestamp()),
                                      event.nativeScanCode() != 0, event.isAutoRepeat()};
    if (event.type() == QEvent::KeyPress) {
        seenFirst_ = state_.press(stroke);
    } else {
        state_.release(stroke);
        seenFirst_ = true;
    }
    seen_ = &event;
    seenType_ = event.type();
    seenTime_ = static_cast<unsigned long>(event.timestamp());
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            see(watched, *static_cast<QKeyEvent*>(event));
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() !=
                Qt::ApplicationActive)
                state_.clear();
            break;
        default:
            break;
    }
    // Events are never consumed; every control still gets its repeats.
    return QObject::eventFilter(watched, event);
}

}  // namespace sorvane::platform
