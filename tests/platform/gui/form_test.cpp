#include "platform/gui/form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

// A button that takes Enter when it is the default one and Esc when it is the cancel one,
// and records in a shared log that it took it.
class KeyButton final : public QPushButton, public DialogKeyTaker {
public:
    KeyButton(const QString& name, QWidget* parent, std::vector<QString>& log, bool isDefault, bool isCancel)
        : QPushButton(name, parent), log_(log), default_(isDefault), cancel_(isCancel) {}

    bool takeDialogKey(int key) override {
        const bool take = (key == Qt::Key_Return && default_) || (key == Qt::Key_Escape && cancel_);
        if (take)
            log_.push_back(text() +
                           (key == Qt::Key_Return ? QStringLiteral(":enter") : QStringLiteral(":esc")));
        return take;
    }

private:
    std::vector<QString>& log_;
    bool default_;
    bool cancel_;
};

TEST(Form, ModalRunEndsWithTheResultSet) {
    for (const ModalResult wanted :
         {ModalResult::Ok, ModalResult::Yes, ModalResult::All, ModalResult::Abort}) {
        Form form;
        QTimer::singleShot(0, &form, [&] {
            EXPECT_TRUE(form.inModalRun());
            EXPECT_TRUE(form.isVisible());
            form.setModalResult(ModalResult::None);  // does not end the run
            EXPECT_TRUE(form.inModalRun());
            form.setModalResult(wanted);
        });
        EXPECT_EQ(form.showModal(), wanted);
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.inModalRun());
        EXPECT_EQ(form.modalResult(), wanted);
    }
}

TEST(Form, ClosingAModalFormAnswersCancel) {
    Form form;
    QTimer::singleShot(0, &form, [&] { form.close(); });
    EXPECT_EQ(form.showModal(), ModalResult::Cancel);
    EXPECT_FALSE(form.isVisible());
}

TEST(Form, EnterAndEscGoToTheFirstTakerInCreationOrder) {
    std::vector<QString> log;
    Form form;
    auto* edit = new QLineEdit(&form);
    auto* hiddenCancel = new KeyButton(QStringLiteral("hidden"), &form, log, true, true);
    auto* box = new QWidget(&form);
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
    QTest::keyClick(edit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<QString>{QStringLiteral("nestedOk:enter"), QStringLiteral("nestedOk:enter"),
                                         QStringLiteral("cancel:esc")}));

    log.clear();
    nestedOk->setEnabled(false);
    EXPECT_TRUE(form.dispatchDialogKey(Qt::Key_Return));
    EXPECT_EQ(log, std::vector<QString>{QStringLiteral("laterOk:enter")});
    EXPECT_FALSE(form.dispatchDialogKey(Qt::Key_Tab));
}

TEST(Form, AControlThatTakesEnterItselfKeepsIt) {
    std::vector<QString> log;
    Form form;
    auto* memo = new QPlainTextEdit(&form);
    new KeyButton(QStringLiteral("ok"), &form, log, true, false);
    form.show();
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(memo->document()->blockCount(), 2);
}

TEST(Form, HideOnCloseReportsTheStateAndCloseForGoodCloses) {
    Form form;
    std::vector<int> states;
    form.setHideOnClose(true, [&](int state) { states.push_back(state); });
    form.show();
    EXPECT_FALSE(form.close());  // refused: only hidden
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(states, (std::vector<int>{kFormStateShown, kFormStateHidden, kFormStateShown}));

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
    setTabOrder({a, b, c});
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Tab);
    EXPECT_TRUE(b->hasFocus());

    setTabStop(b, false);
    EXPECT_FALSE(tabStop(b));
    EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);  // it had tab focus only
    setTabStop(a, false);
    EXPECT_EQ(a->focusPolicy(), Qt::ClickFocus);  // still takes focus by click
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Tab);
    EXPECT_TRUE(c->hasFocus());  // a and b skipped, wrapped round to c

    setTabStop(b, true);
    setTabStop(a, true);
    EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(a->focusPolicy(), Qt::StrongFocus);
}

}  // namespace
}  // namespace sorvane::platform
