// Calmira's calendar window on a small screen: an 800 x 600 screen, the one the offscreen platform
// of this executable reads (its main chooses it before the application object exists, so the
// tests run alone as under ctest). Whatever character size the ini file or the size box asks for,
// the window stands inside the free area of the screen with the whole calendar in it, and the
// size box shows the size in use.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <string>

#include "controls/button/pl_button.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/gui/geometry.h"
#include "platform/gui/panel.h"
#include "programs/calmira/ap_main.h"
#include "tests/programs/calmira/calmira_window.h"
#include "tests/support/offscreen.h"

namespace sorvane::calmira {
namespace {

using fixtures::CalmiraWindow;

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The window inside `free`, the calendar's panel inside the window and every shown day and week
// button inside the calendar's panel; the size box shows the size the calendar uses.
void expectWholeCalendarOnScreen(TApForm1& form, const QRect& free, const std::string& what) {
    const QRect outer = platform::outerBounds(&form);
    EXPECT_TRUE(free.contains(outer)) << what << ": window " << text(outer) << " on " << text(free);
    const QRect calendar(form.PanelUbtn->mapTo(&form, QPoint(0, 0)), form.PanelUbtn->size());
    EXPECT_TRUE(form.rect().contains(calendar)) << what << ": calendar " << text(calendar);
    // The month page's seventh row (its days and the week button "7") lies below its panel: six
    // rows hold every month.
    const bool month = form.mode == PageMode::G;
    for (int k = 10; k <= kButtons; ++k) {
        const controls::TplButton& b = *form.ubtn[static_cast<std::size_t>(k)];
        if (!b.isVisibleTo(&form) || (month && (k == 17 || k > kButtons - 7))) continue;
        EXPECT_TRUE(form.PanelUbtn->rect().contains(b.geometry())) << what << ": button " << k;
    }
    EXPECT_EQ(platform::fromQString(form.edtSize->text()), std::to_string(form.settings.charSize)) << what;
}

TEST_F(CalmiraWindow, TheCalendarStaysWholeOnASmallScreenAtEveryCharacterSize) {
    // The screen as it is, and with a task bar of 40 pixels below.
    for (const QRect free : {QRect(0, 0, 800, 600), QRect(0, 0, 800, 560)}) {
        useScreens({platform::ScreenInfo{QRect(0, 0, 800, 600), free, 96}});
        for (const int size : {24, 72, 500}) {
            const std::string what = "CharSize " + std::to_string(size) + " on " + text(free);
            writeIni("CharSize=" + std::to_string(size) + "\r\n");
            TApForm1& form = start();
            form.show();
            QCoreApplication::processEvents();
            expectWholeCalendarOnScreen(form, free, what);
            // At 24 the calendar would not fit: a smaller size, but not the smallest.
            EXPECT_LT(form.settings.charSize, 24) << what;
            EXPECT_GT(form.settings.charSize, 12) << what;
            form.KGFlagSet(PageMode::G);
            expectWholeCalendarOnScreen(form, free, what + ", month page");
        }
    }
}

TEST_F(CalmiraWindow, ASizeTypedIntoTheBoxIsTheLargestThatFits) {
    useScreen(800, 600);
    TApForm1& form = start();
    form.show();
    const int start = form.settings.charSize;
    form.boxSize->setValue(24);
    form.boxSize->textEdited();
    QCoreApplication::processEvents();
    expectWholeCalendarOnScreen(form, QRect(0, 0, 800, 600), "typed 24");
    const int fitted = form.settings.charSize;
    EXPECT_LT(fitted, 24);
    EXPECT_GT(fitted, start);
    // A size that fits is taken as it is, and the largest that fits again after it.
    form.boxSize->setValue(start);
    form.boxSize->textEdited();
    EXPECT_EQ(form.settings.charSize, start);
    EXPECT_EQ(platform::fromQString(form.edtSize->text()), std::to_string(start));
    form.boxSize->setValue(fitted);
    form.boxSize->textEdited();
    EXPECT_EQ(form.settings.charSize, fitted);
}

}  // namespace
}  // namespace sorvane::calmira

// The 800 x 600 screen of the offscreen platform, chosen before the application object exists.
int main(int argc, char** argv) {
    const sorvane::testing::OffscreenPlatform platform(argc, argv, sorvane::testing::ScreenSize{800, 600});
    ::testing::InitGoogleTest(&argc, argv);
    sorvane::platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
