/*
 * Tests the dialog form. A modal run ends when a result other than None is set or when the form is
 * closed. Enter and Esc go to the first child, in creation order, that accepts them as a
 * DialogKeyTaker. HeldKeyState tells a key's first press from its auto-repeats by the window
 * system's timestamps, so a held key fires a button only once. Further cases cover hide-on-close
 * with state reports, the activation handler, the name and switching tab stops at run time. Timed
 * keys are sent straight to the window handle with chosen timestamps; other keys go through QTest.
 */
#include "platform/gui/form.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/app/held_keys.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

// A button that takes Enter when it is the default one and Esc when it is the cancel one,
// and records in a shared log that it took it.
class KeyButton final : public QPushButton, public DialogKeyTaker {
public:
    // isDefault and isCancel choose which of Return and Escape the button accepts; only a
    // reference to log is kept, so the vector must outlive the button.
    KeyButton(const QString& name, QWidget* parent, std::vector<QString>& log, bool isDefault, bool isCancel)
        : QPushButton(name, parent), log_(log), default_(isDefault), cancel_(isCancel) {}

    // Returning true tells the form the key was used; on false the form goes on to the next taker
    // in creation order.
    bool takeDialogKey(int key) override {
        // Only Key_Return counts as Enter here, yet the keypad Enter sent below is still logged,
        // so the form must hand Key_Enter over as Key_Return.
        const bool take = (key == Qt::Key_Return && default_) || (key == Qt::Key_Escape && cancel_);
        if (take)
            log_.push_back(text() +
                           (key == Qt::Key_Return ? QStringLiteral(":enter") : QStringLiteral(":esc")));
        return take;
    }

private:
    // One vector is shared by every button of a form, so the order in which buttons took keys can
    // be compared as a whole.
    std::vector<QString>& log_;
    bool default_;
    bool cancel_;
};

TEST(Form, ModalRunEndsWithTheResultSet) {
    // Each of these results must end the run; None is set first, inside the run, to show that it
    // does not.
    for (const ModalResult wanted :
         {ModalResult::Ok, ModalResult::Yes, ModalResult::All, ModalResult::Abort}) {
        Form form;
        // A zero-delay timer fires only once showModal is running its own event loop, so these
        // checks happen inside the modal run.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(form.inModalRun());
            EXPECT_TRUE(form.isVisible());
            form.setModalResult(ModalResult::None);  // does not end the run
            EXPECT_TRUE(form.inModalRun());
            form.setModalResult(wanted);
        });
        // showModal blocks until the lambda sets the result, then returns that result with the
        // form already hidden.
        EXPECT_EQ(form.showModal(), wanted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.inModalRun());
        EXPECT_EQ(form.modalResult(), wanted);
    }
}

TEST(Form, ClosingAModalFormAnswersCancel) {
    Form form;
    // No result was set before the close, so the run ends with Cancel.
    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_EQ(form.showModal(), ModalResult::Cancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, EnterAndEscGoToTheFirstTakerInCreationOrder) {
    std::vector<QString> log;
    Form form;
    auto* edit = new QLineEdit(&form);
    // The hidden and disabled buttons come before the working ones in creation order, so the form
    // must skip them instead of stopping at the first match.
    auto* hiddenCancel = new KeyButton(QStringLiteral("hidden"), &form, log, true, true);
    auto* box = new QWidget(&form);
    // This button's parent is a plain child widget, not the form; it still counts in creation
    // order, ahead of the later direct children.
    auto* nestedOk = new KeyButton(QStringLiteral("nestedOk"), box, log, true, false);
    auto* disabledCancel = new KeyButton(QStringLiteral("disabled"), &form, log, false, true);
    new KeyButton(QStringLiteral("cancel"), &form, log, false, true);
    new KeyButton(QStringLiteral("laterOk"), &form, log, true, false);
    hiddenCancel->hide();
    disabledCancel->setEnabled(false);
    form.show();
    edit->setFocus();

    // A line edit leaves Enter to the form; the nested default button comes first in creation order.
    QTest::keyClick(edit, Qt::Key_Return);
    // Keypad Enter counts as the same Enter, so nestedOk logs a second take.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("nestedOk:enter"), QStringLiteral("nestedOk:enter"),
                                         QStringLiteral("cancel:esc")}));

    log.clear();
    // With nestedOk disabled, the next Enter taker in creation order is laterOk.
    nestedOk->setEnabled(false);
    // dispatchDialogKey is the route without a key event; it returns whether any taker took the
    // key.
    EXPECT_TRUE(form.dispatchDialogKey(Qt::Key_Return));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("laterOk:enter")});
    // No KeyButton accepts Tab, so nothing takes it and the call answers false.
    EXPECT_FALSE(form.dispatchDialogKey(Qt::Key_Tab));
}

TEST(Form, AControlThatTakesEnterItselfKeepsIt) {
    std::vector<QString> log;
    Form form;
    auto* memo = new QPlainTextEdit(&form);
    new KeyButton(QStringLiteral("ok"), &form, log, true, false);
    form.show();
    memo->setFocus();
    // The plain-text edit uses Return as a new line, so its document grows from one block to two
    // and the default button never sees the key.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(memo->document()->blockCount(), 2);
}

// Sequences of a key's presses (P) and releases (R) with the server's time, as the window system
// sends them: a press is a first press only when its key was up.
TEST(HeldKeyState, APressIsFirstOnlyWhenItsKeyWasUp) {
    // One injected event; 'C' steps ignore the key fields and only clear the state.
    struct Step {
        char what;  // 'P' press, 'R' release, 'C' the application lost activation
        int key;
        unsigned long time;
        // flagged marks a repeat that Qt itself flagged, as in the case named "repeats Qt
        // flagged".
        bool fromWindowSystem, flagged;
        bool first;  // for a press
    };
    constexpr int R = Qt::Key_Return, E = Qt::Key_Enter, X = Qt::Key_Escape;
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the X11 case a release and a press with the same time form one repeat, not a new stroke.
    // The press at 50 follows the release at 40 with a gap, so it is a first press again. In the
    // case where activation is lost, the press at 20 still matches the release at 20 from before
    // the clear and stays a repeat.
    const Case cases[] = {
        {"X11: each repeat a release and a press of one time",
         {{'P', R, 10, true, false, true},
          {'R', R, 20, true, false, false},
          {'P', R, 20, true, false, false},
          {'R', R, 30, true, false, false},
          {'P', R, 30, true, false, false},
          {'R', R, 40, true, false, false},
          {'P', R, 50, true, false, true}}},
        {"repeats as presses alone",
         {{'P', X, 10, true, false, true},
          {'P', X, 20, true, false, false},
          {'P', X, 30, true, false, false},
          {'R', X, 40, true, false, false},
          {'P', X, 50, true, false, true}}},
        {"repeats Qt flagged",
         {{'P', R, 10, true, false, true},
          {'R', R, 20, true, true, false},
          {'P', R, 20, true, true, false},
          {'R', R, 30, true, false, false},
          {'P', R, 40, true, false, true}}},
        {"a key let go, another key, the key pressed again within the same millisecond",
         {{'P', X, 10, true, false, true},
          {'R', X, 40, true, false, false},
          {'P', Qt::Key_Shift, 40, true, false, true},
          {'P', X, 40, true, false, true}}},
        {"a program's keys carry no time of their own: a release and a press are two strokes",
         {{'P', R, 0, false, false, true},
          {'R', R, 0, false, false, false},
          {'P', R, 0, false, false, true}}},
        {"a key let go over another program",
         {{'P', X, 10, true, false, true},
          {'C', 0, 0, false, false, false},
          {'P', X, 90, true, false, true}}},
        {"losing activation between a repeat's release and its press",
         {{'P', R, 10, true, false, true},
          {'R', R, 20, true, false, false},
          {'C', 0, 0, false, false, false},
          {'P', R, 20, true, false, false}}},
        {"Return and Enter are two keys",
         {{'P', R, 10, true, false, true},
          {'P', E, 20, true, false, true},
          {'P', R, 30, true, false, false}}},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so no held key carries over between cases.
        HeldKeyState state;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            const HeldKeyState::Stroke stroke{step.key, step.time, step.fromWindowSystem, step.flagged};
            if (step.what == 'C') {
                state.clear();
            } else if (step.what == 'R') {
                state.release(stroke);
            } else {
                EXPECT_EQ(state.press(stroke), step.first) << c.name << ", step " << i;
                // repeating is asked only for keys the state tracks, and for those it must be the
                // opposite of a first press.
                if (HeldKeyState::tracked(step.key)) {
                    EXPECT_EQ(state.repeating(step.key), !step.first) << c.name << ", step " << i;
                }
            }
        }
    }
}

// A key event as an X server sends it: the key's scan code and the server's time, to the window.
void serverKey(QWidget& window, QEvent::Type type, int key, unsigned long time) {
    // Every key other than Escape is given Return's scan code and text, so this helper suits only
    // those two keys.
    const bool esc = key == Qt::Key_Escape;
    QKeyEvent event(type, key, Qt::NoModifier, esc ? 9 : 36, 0, 0,
                    esc ? QStringLiteral("\x1b") : QStringLiteral("\r"));
    // The timestamp is what lets the state pair a release with a press of the same time as one
    // repeat.
    event.setTimestamp(time);
    // The event goes to the QWindow rather than the widget, so Qt delivers it to the focus widget
    // the way it delivers window system input.
    QCoreApplication::sendEvent(window.windowHandle(), &event);
}

// A key held down from `time` on: its press, `repeats` repeats (a release and a press of one time
// each, unflagged, as Qt passes most of them on) and its release.
void holdServerKey(QWidget& window, int key, unsigned long& time, int repeats) {
    // Each hold starts 100 after the last event, a gap large enough that its first press cannot
    // pair with the previous release.
    serverKey(window, QEvent::KeyPress, key, time += 100);
    for (int i = 0; i < repeats; ++i) {
        // Each repeat's release and press share one time, 30 after the previous pair.
        time += 30;
        serverKey(window, QEvent::KeyRelease, key, time);
        serverKey(window, QEvent::KeyPress, key, time);
    }
    serverKey(window, QEvent::KeyRelease, key, time += 30);
}

TEST(Form, AKeyHeldDownTakesItsButtonOnceAndATextFieldKeepsItsRepeats) {
    std::vector<QString> log;
    Form form;
    auto* edit = new QLineEdit(&form);
    new KeyButton(QStringLiteral("ok"), &form, log, true, false);
    new KeyButton(QStringLiteral("cancel"), &form, log, false, true);
    int returns = 0;
    QObject::connect(edit, &QLineEdit::returnPressed, [&] { ++returns; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();

    unsigned long time = 1000;
    // One press and 10 repeats: the line edit fires returnPressed 11 times, but the ok button
    // takes only the first press.
    holdServerKey(form, Qt::Key_Return, time, 10);
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("ok:enter")});
    EXPECT_EQ(returns, 11);
    holdServerKey(form, Qt::Key_Escape, time, 10);
    // Return tapped with no repeats is a new stroke, so ok takes it again after the Escape hold.
    holdServerKey(form, Qt::Key_Return, time, 0);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("ok:enter"), QStringLiteral("cancel:esc"),
                                         QStringLiteral("ok:enter")}));

    // While a key is held, asking the form in code takes nothing either; once it is up, it does.
    serverKey(form, QEvent::KeyPress, Qt::Key_Escape, time += 100);
    // Two Escape presses with no release leave the key held, so a dispatch from code is refused
    // too.
    serverKey(form, QEvent::KeyPress, Qt::Key_Escape, time += 30);
    log.clear();
    EXPECT_FALSE(form.dispatchDialogKey(Qt::Key_Escape));
    serverKey(form, QEvent::KeyRelease, Qt::Key_Escape, time += 30);
    // After the release the key is up, and the same call reaches the cancel button.
    EXPECT_TRUE(form.dispatchDialogKey(Qt::Key_Escape));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("cancel:esc")});
}

TEST(Form, HideOnCloseReportsTheStateAndCloseForGoodCloses) {
    Form form;
    std::vector<int> states;
    // With hide-on-close set, close only hides the form and returns false; each show and hide is
    // reported, giving shown, hidden, shown.
    form.setHideOnClose(true, [&](int state) { states.push_back(state); });
    form.show();
    EXPECT_FALSE(form.close());  // refused: only hidden
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(states, (std::vector<int>{kFormStateShown, kFormStateHidden, kFormStateShown}));

    // closeForGood gets past the hide-on-close refusal, and the last reported state stays shown.
    form.closeForGood();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(states.back(), kFormStateShown);  // no hidden state for the real close
}

TEST(Form, ActivationHandlerRunsOnEachActivation) {
    Form form;
    int calls = 0;
    form.setActivateHandler([&] { ++calls; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Only at least one call is required for the first activation; the test then checks that
    // activating the form again adds more.
    EXPECT_GE(calls, 1);
    const int first = calls;

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_GT(calls, first);
}

TEST(Form, NameIsTheObjectName) {
    Form form;
    // setName and name go through the QObject object name.
    form.setName("TApForm1");
    EXPECT_EQ(form.objectName(), QStringLiteral("TApForm1"));
    EXPECT_EQ(form.name(), "TApForm1");
}

TEST(TabStops, SwitchedOffAndOnAtRunTime) {
    QWidget window;
    auto* a = new QLineEdit(&window);
    auto* b = new QPushButton(&window);
    auto* c = new QLineEdit(&window);
    b->setFocusPolicy(Qt::TabFocus);
    // Chains the tab order as a, then b, then c.
    setTabOrder({a, b, c});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus());

    // Turning a tab stop off removes only the tab part of the focus policy: TabFocus becomes
    // NoFocus and StrongFocus becomes ClickFocus. Turning it on puts the old policy back.
    setTabStop(b, false);
    EXPECT_FALSE(tabStop(b));
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);  // it had tab focus only
    setTabStop(a, false);
    EXPECT_EQ(a->focusPolicy(), Qt::ClickFocus);  // still takes focus by click
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Tab);
    // With a and b out of the chain, Tab from c wraps round to c itself.
    EXPECT_TRUE(c->hasFocus());  // a and b skipped, wrapped round to c

    setTabStop(b, true);
    setTabStop(a, true);
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(a->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace sorvane::platform
