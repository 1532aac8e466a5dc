#pragma once
// Keys held down. A key held down repeats its press: under X11 the server sends a release and a
// press of the same time for each repeat, and Qt flags the pair as a repeat only when the press has
// already arrived as it reads the release (often it has not); other systems send the presses alone.
// A control whose press acts once (a button's click, a form's default and cancel buttons) must act
// only on the press of a key that was up, or an Enter held on a button starts its program again and
// again.
//
// One watch over the whole application records the presses and releases of Return, Enter and Esc,
// so the answer is the same whichever control the key went to: an Esc that closed a box is still
// held when its repeats reach the form under the box. A press is a repeat when its key is down, when
// Qt flags it, or when it comes from the window system right after a release of the same key with
// the same time (no other key's event between them: that is how the server sends a repeat).
// What the application cannot see (a key let go over another program) is forgotten when the
// application loses activation. Nothing is dropped here: text fields and every other control keep
// their repeats; the controls that act once ask.

#include <QObject>
#include <array>

class QKeyEvent;

namespace sorvane::platform {

// The judgement, apart from Qt's events.
class HeldKeyState {
public:
    // One press or release of a key (Qt's key code); other keys than these three only break the
    // pair of a release and a press.
    struct Stroke {
        int key = 0;
        unsigned long time = 0;         // the window system's time of the event
        bool fromWindowSystem = false;  // a real key (it carries a scan code), not one made by a program
        bool flaggedRepeat = false;     // Qt's auto-repeat flag
    };

    static bool tracked(int key) noexcept;

    // Records a press; true when its key was up.
    bool press(const Stroke& stroke) noexcept;
    void release(const Stroke& stroke) noexcept;
    // Every key counts as up (the application lost activation).
    void clear() noexcept;
    // The latest press of `key` (Return and Enter stand for each other) was a repeat, and the key
    // is still down.
    bool repeating(int key) const noexcept;

private:
    static int slotOf(int key) noexcept;

    std::array<bool, 3> down_{};  // Return, Enter, Esc
    // The key event just before was the window system's release of this slot's key, at pairTime_.
    int pairSlot_ = -1;
    unsigned long pairTime_ = 0;
    int lastKey_ = 0;
    bool lastFirst_ = true;
};

// The application's watch.
class HeldKeys final : public QObject {
    Q_OBJECT

public:
    // The watch, started on the first call (the application object must exist). The controls that
    // ask call it when they are made, so it has seen every press by the time they ask.
    static HeldKeys& instance();

    // True when `press` is the press of a key that was up, and for every key this does not watch.
    bool firstPress(const QKeyEvent& press);
    // See HeldKeyState::repeating: for a caller that has the key but not its event.
    bool repeating(int key) const noexcept { return state_.repeating(key); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HeldKeys(QObject* application);
    ~HeldKeys() override;
    // Records the event unless this delivery of it was recorded already (a key event goes to the
    // window, then to the focus widget and up through its parents, the same object each time).
    void see(const QObject* receiver, const QKeyEvent& event);

    HeldKeyState state_;
    const QKeyEvent* seen_ = nullptr;
    int seenType_ = 0;
    unsigned long seenTime_ = 0;
    bool seenFirst_ = true;
};

}  // namespace sorvane::platform
