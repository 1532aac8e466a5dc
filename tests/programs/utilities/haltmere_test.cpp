// Haltmere's window: the power-off is asked while the window is made; a refusal shows "失敗" and
// leaves the window open until OK. Only the fake back end is ever asked.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "platform/app/application.h"
#include "platform/app/colors.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/gui/panel.h"
#include "platform/power/power_off.h"
#include "programs/utilities/haltmere/ap_main.h"
#include "tests/support/offscreen.h"

namespace sorvane::haltmere {
namespace {

using platform::ansi;

// One start of the window: the platform number handed to the form, the fake back end's answer, the
// request count expected and whether the refusal box must appear.
struct Case {
    int osPlatform;
    bool accept;
    // 0 for families that take no power-off road, as platforms 3 and 0 below; 1 otherwise.
    int requests;
    bool failureShown;
};

class HaltmereStart : public ::testing::TestWithParam<Case> {};

TEST_P(HaltmereStart, AsksByFamilyAndReportsARefusal) {
    const Case c = GetParam();
    // The fake gives every request the same answer, `accept`, and counts the requests; the scoped
    // guard puts it over the refusing one that main installs.
    platform::FakePowerOff backEnd(c.accept);
    platform::ScopedPowerOff useFake(backEnd);
    platform::ScriptedDialogs boxes;
    // The scripted boxes record each message instead of showing it, so the test can read what the
    // form told.
    platform::ScopedDialogService useBoxes(boxes);

    // The request is made while the form is constructed, so the counts below hold without showing
    // the window.
    TApForm1 form(c.osPlatform, nullptr);
    EXPECT_EQ(backEnd.requests(), c.requests);
    // ASSERT rather than EXPECT, so that messages()[0] is never read from an empty list.
    ASSERT_EQ(boxes.messages().size(), c.failureShown ? 1u : 0u);
    if (c.failureShown) {
        EXPECT_EQ(boxes.messages()[0].text, ansi("失敗"));
        EXPECT_EQ(boxes.messages()[0].kind, platform::MessageKind::Plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, HaltmereStart,
                         ::testing::Values(Case{5, true, 1, false},   // NT family: accepted, no box
                                           Case{5, false, 1, true},   // NT family: refused
                                           Case{4, false, 1, true},   // 9x family: refused
                                           Case{4, true, 1, false},   // 9x family: accepted
                                           Case{3, false, 0, false},  // Win32s: nothing asked
                                           Case{0, false, 0, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Gives names such as Family5Accepts; the last two cases both end in
                             // "Refuses" but differ by number, so every name stays unique.
                             return "Family" + std::to_string(info.param.osPlatform) +
                                    (info.param.accept ? "Accepts" : "Refuses");
                         });

TEST(Haltmere, TheSystemFamilyTakesThePowerOffRoad) {
    platform::FakePowerOff backEnd(true);
    platform::ScopedPowerOff useFake(backEnd);
    platform::ScriptedDialogs boxes;
    platform::ScopedDialogService useBoxes(boxes);
    // The default constructor reads the running system's family itself; the test expects a family
    // that asks once.
    TApForm1 form;
    EXPECT_EQ(backEnd.requests(), 1);
    EXPECT_TRUE(boxes.messages().empty());
}

TEST(Haltmere, AfterARefusalTheWindowStaysUntilOkAndAsksNothingMore) {
    platform::FakePowerOff backEnd(false);
    platform::ScopedPowerOff useFake(backEnd);
    platform::ScriptedDialogs boxes;
    platform::ScopedDialogService useBoxes(boxes);

    TApForm1 form(5, nullptr);
    form.show();
    // The click below needs the window shown and exposed, which the offscreen platform reports
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.isVisible());
    // OK closes the window; the request count staying at 1 shows that the click asks nothing more.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(backEnd.requests(), 1);
    EXPECT_EQ(boxes.messages().size(), 1u);
}

TEST(Haltmere, TheWindowAsLaidOut) {
    platform::FakePowerOff backEnd(true);
    platform::ScopedPowerOff useFake(backEnd);
    // No dialog service is scoped here, because a back end that accepts leads to no box.
    TApForm1 form(5, nullptr);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("ApForm1"));
    EXPECT_EQ(form.size(), QSize(192, 145));
    // Equal minimum and maximum sizes fix the window at 192 x 145.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, 192, 145));
    EXPECT_EQ(form.Panel1->color(), platform::toQColor(platform::clInfoBk));
    EXPECT_EQ(form.Label1->text(), platform::qs(ansi("シャットダウン中です")));
    EXPECT_EQ(form.Label1->pos(), QPoint(22, 32));
    EXPECT_EQ(form.Button1->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.Button1->geometry(), QRect(68, 65, 58, 32));
    EXPECT_EQ(form.font().pixelSize(), 17);
}

}  // namespace
}  // namespace sorvane::haltmere

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // It is set up before the application object, which picks its platform when it is created.
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    sorvane::platform::Application app(argc, argv);
    // Whatever a test forgets, the real back end is never asked from this program.
    sorvane::platform::FakePowerOff refuseAll(false);
    sorvane::platform::ScopedPowerOff guard(refuseAll);
    return RUN_ALL_TESTS();
}
