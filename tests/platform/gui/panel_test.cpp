/*
 * Tests a docking layout. alignRects places items aligned Top, Bottom, Left, Right or Client
 * inside a client rectangle, and Panel with its AlignLayout applies the same placement to child
 * widgets. Edge items go first and Client last, into the room left over. Items with the same
 * alignment go by their current position, with ties in the order added. Hidden items get an empty
 * rect and None items keep their own.
 */
#include "platform/gui/panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenuBar>

namespace sorvane::platform {
namespace {

TEST(AlignRects, ClassLibraryOrderAndPositions) {
    const QRect client(0, 0, 400, 300);
    struct Case {
        const char* name;
        std::vector<AlignItem> items;
        std::vector<QRect> expected;
    };
    // Top takes 30 from the top and Bottom 20 from the bottom, both across the full 400. Left and
    // Right then share the band from 30 to 280, 250 high, and Client gets 400 - 50 - 60 = 290 by
    // 250. With oversized panels, Bottom starts at 300 - 150 = 150 over Top's area and Client is
    // left 0 high at y 200.
    const std::vector<Case> cases = {
        {"client first in the list still comes last",
         {{Align::Client, QRect(0, 0, 10, 10)},
          {Align::Top, QRect(0, 0, 10, 30)},
          {Align::Bottom, QRect(0, 0, 10, 20)},
          {Align::Left, QRect(0, 0, 50, 10)},
          {Align::Right, QRect(0, 0, 60, 10)}},
         {QRect(50, 30, 290, 250), QRect(0, 0, 400, 30), QRect(0, 280, 400, 20), QRect(0, 30, 50, 250),
          QRect(340, 30, 60, 250)}},
        {"two top panels keep their vertical order, not the order added",
         {{Align::Top, QRect(0, 40, 10, 25)}, {Align::Top, QRect(0, 0, 10, 30)}},
         {QRect(0, 30, 400, 25), QRect(0, 0, 400, 30)}},
        {"ties keep the order added",
         {{Align::Left, QRect(0, 0, 20, 1)}, {Align::Left, QRect(0, 0, 30, 1)}},
         {QRect(0, 0, 20, 300), QRect(20, 0, 30, 300)}},
        {"bottom panels: the lower one goes to the edge",
         {{Align::Bottom, QRect(0, 200, 10, 20)}, {Align::Bottom, QRect(0, 260, 10, 40)}},
         {QRect(0, 240, 400, 20), QRect(0, 260, 400, 40)}},
        {"hidden children take no room, unaligned ones stay put",
         {{Align::Top, QRect(0, 0, 10, 30), true},
          {Align::None, QRect(7, 8, 9, 10)},
          {Align::Client, QRect()}},
         {QRect(), QRect(7, 8, 9, 10), QRect(0, 0, 400, 300)}},
        {"panels larger than the room leave an empty client",
         {{Align::Top, QRect(0, 0, 1, 200)}, {Align::Bottom, QRect(0, 0, 1, 150)}, {Align::Client, QRect()}},
         {QRect(0, 0, 400, 200), QRect(0, 150, 400, 150), QRect(0, 200, 400, 0)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alignRects(client, c.items), c.expected) << c.name;
}

TEST(Panel, LaysOutAlignedChildrenAndLeavesAbsoluteOnes) {
    Panel panel;
    panel.resize(300, 200);
    auto* top = new QLabel(&panel);
    top->resize(10, 40);
    auto* client = new QLabel(&panel);
    auto* left = new QLabel(&panel);
    left->resize(70, 10);
    auto* absolute = new QLabel(&panel);
    absolute->setGeometry(5, 6, 7, 8);
    // Only sizes across the docking direction come from each child (top's height 40, left's width
    // 70); the layout sets the rest when the panel is shown.
    panel.addAligned(top, Align::Top);
    panel.addAligned(client, Align::Client);
    panel.addAligned(left, Align::Left);
    panel.show();

    EXPECT_EQ(top->geometry(), QRect(0, 0, 300, 40));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 70, 160));
    EXPECT_EQ(client->geometry(), QRect(70, 40, 230, 160));
    EXPECT_EQ(absolute->geometry(), QRect(5, 6, 7, 8));

    panel.resize(400, 300);
    top->hide();
    // activate lays out again at once, so the hidden top gives its room to left and client.
    panel.alignLayout()->activate();
    EXPECT_EQ(left->geometry(), QRect(0, 0, 70, 300));
    EXPECT_EQ(client->geometry(), QRect(70, 0, 330, 300));

    // Setting None takes the child out of the layout but keeps its last geometry, and client
    // widens over it.
    panel.alignLayout()->setAlign(left, Align::None);  // out of the layout, left where it was
    panel.alignLayout()->activate();
    EXPECT_EQ(panel.alignLayout()->alignOf(left), Align::None);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 70, 300));
    EXPECT_EQ(client->geometry(), QRect(0, 0, 400, 300));
}

TEST(Panel, ColourFontAndMenuBarOnTop) {
    QWidget window;
    QFont font = window.font();
    font.setPixelSize(21);
    window.setFont(font);
    // The menu bar given to the layout sits at the top and the Client panel fills what is left;
    // once the bar is hidden the panel takes the whole window.
    auto* layout = new AlignLayout(&window);
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"));
    layout->setMenuBar(bar);
    auto* panel = new Panel;
    layout->addWidget(panel, Align::Client);
    panel->setColor(QColor(0xF3, 0xE1, 0xAF));
    window.resize(320, 240);
    window.show();

    EXPECT_EQ(panel->color(), QColor(0xF3, 0xE1, 0xAF));
    EXPECT_TRUE(panel->autoFillBackground());
    // The panel takes the window's 21-pixel font, and setting a colour turns on background
    // auto-fill.
    EXPECT_EQ(panel->font().pixelSize(), 21);
    EXPECT_EQ(panel->frameShape(), QFrame::NoFrame);
    const int barHeight = bar->height();
    EXPECT_GT(barHeight, 0);
    EXPECT_EQ(panel->geometry(), QRect(0, barHeight, 320, 240 - barHeight));

    bar->hide();
    layout->activate();
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 320, 240));
}

}  // namespace
}  // namespace sorvane::platform
