#include "platform/gui/placement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace sorvane::platform {
namespace {

std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// A 1280 x 1024 primary screen with a panel of 40 along its bottom, and a 2560 x 1600 screen to
// its right; then the second screen is gone, as when a laptop leaves its desk. A window stands
// whole on the screens' free areas.
const QRect kPrimary(0, 0, 1280, 984);
const QRect kSecond(1280, 0, 2560, 1600);
const QSize kMinimum(200, 150);

TEST(Placement, TwoScreensThenOne) {
    const std::vector<QRect> both{kPrimary, kSecond};
    const std::vector<QRect> one{kPrimary};
    const struct {
        const char* what;
        QRect asked;
        QRect onBoth;
        QRect onOne;
    } cases[] = {
        {"on the primary screen", {100, 100, 800, 600}, {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"on the second screen", {2000, 300, 1000, 700}, {2000, 300, 1000, 700}, {280, 284, 1000, 700}},
        // Whole on the two screens together: it stays; on the primary alone it moves just enough.
        {"across both", {1200, 100, 600, 400}, {1200, 100, 600, 400}, {680, 100, 600, 400}},
        {"wider than the primary screen", {100, 100, 1400, 500}, {100, 100, 1400, 500}, {0, 100, 1280, 500}},
        // Across both, its lower left corner below the primary screen's free area: onto the second
        // screen, which it covers most.
        {"across both, a corner off", {1200, 950, 600, 400}, {1280, 950, 600, 400}, {680, 584, 600, 400}},
        {"across both, taller than the primary",
         {1000, 100, 800, 1000},
         {1280, 100, 800, 1000},
         {480, 0, 800, 984}},
        // Partly off a screen, even with most of the window and all of its title bar on it.
        {"140 pixels off the right", {3700, 100, 600, 400}, {3240, 100, 600, 400}, {680, 100, 600, 400}},
        {"300 pixels off the left", {-300, 200, 400, 300}, {0, 200, 400, 300}, {0, 200, 400, 300}},
        {"10 pixels above the top", {100, -10, 400, 300}, {100, 0, 400, 300}, {100, 0, 400, 300}},
        {"1 pixel behind the panel", {100, 685, 400, 300}, {100, 684, 400, 300}, {100, 684, 400, 300}},
        {"on the panel's edge", {100, 684, 400, 300}, {100, 684, 400, 300}, {100, 684, 400, 300}},
        {"the title bar behind the panel", {100, 960, 400, 300}, {100, 684, 400, 300}, {100, 684, 400, 300}},
        {"off every screen", {100000, 100000, 300, 200}, {980, 784, 300, 200}, {980, 784, 300, 200}},
        {"far up and left", {-5000, -5000, 300, 200}, {0, 0, 300, 200}, {0, 0, 300, 200}},
        // Larger than the screen it covers most: that screen's free area, on it whole.
        {"huge", {50, 60, 2000000000, 2000000000}, kSecond, kPrimary},
        {"below the minimum", {100, 100, 50, 20}, {100, 100, 200, 150}, {100, 100, 200, 150}},
        {"no size at all", {300, 200, 0, 0}, {300, 200, 200, 150}, {300, 200, 200, 150}},
        {"below the minimum at the edge", {1200, 900, 50, 20}, {1280, 900, 200, 150}, {1080, 834, 200, 150}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(placeWindow(c.asked, both, kMinimum)), text(c.onBoth));
        EXPECT_EQ(text(placeWindow(c.asked, one, kMinimum)), text(c.onOne));
    }
}

TEST(Placement, TheFreeAreaWinsOverTheMinimum) {
    const std::vector<QRect> small{QRect(0, 0, 800, 600)};
    EXPECT_EQ(text(placeWindow(QRect(10, 10, 300, 200), small, QSize(900, 700))), "0,0 800x600");
}

// What a program asks: a place and a size (outer bounds), 600 x 400 where the size is not set.
StartPlace outer(int left, int top, int width, int height) {
    StartPlace p;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    p.defaultSize = QSize(600, 400);
    return p;
}

// The same without a place: centred, 10 pixels low.
StartPlace centred(int width, int height) {
    StartPlace p = outer(0, 0, width, height);
    p.left.reset();
    p.top.reset();
    p.centredLower = 10;
    return p;
}

// The same sizes for the client area.
StartPlace client(StartPlace p) {
    p.clientSize = true;
    return p;
}

TEST(Placement, WhatProgramsAskAtStart) {
    const std::vector<QRect> one{kPrimary};
    const QMargins frame(4, 30, 4, 4);
    const QSize minimumClient(160, 90);
    struct Case {
        const char* what;
        StartPlace place;
        QRect placed;
    };
    const std::vector<Case> cases{
        {"as saved", outer(20, 30, 500, 300), {20, 30, 500, 300}},
        {"height 0: the default", outer(20, 30, 500, 0), {20, 30, 500, 400}},
        {"width -1: the default", outer(20, 30, -1, 300), {20, 30, 600, 300}},
        {"a size below the minimum", outer(20, 30, 10, 10), {20, 30, 168, 124}},
        {"a huge size", outer(20, 30, 2000000000, 2000000000), kPrimary},
        {"off the screen", outer(2000, 2000, 500, 300), {780, 684, 500, 300}},
        {"16-bit wrap", outer(100000, 100000, 500, 300), {780, 684, 500, 300}},
        {"the ends of int", outer(INT_MAX, INT_MIN, INT_MAX, INT_MIN), {0, 0, 1280, 400}},
        {"centred, 10 lower", centred(600, 400), {340, 302, 600, 400}},
        {"centred at the free area's size", centred(2000000000, 0), {0, 302, 1280, 400}},
        {"centred, as tall as the free area", centred(500, 984), {390, 0, 500, 984}},
        {"client area: the frame goes around it", client(outer(20, 30, 500, 300)), {20, 30, 508, 334}},
        {"client area: default", client(outer(20, 30, 0, -1)), {20, 30, 608, 434}},
        {"client area: too large", client(outer(20, 30, 1280, 984)), kPrimary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(startBounds(c.place, one, QRect(), frame, minimumClient)), text(c.placed));
    }
    // Centred on the whole screen as the program measures the window (here its client area), the
    // frame going around it.
    EXPECT_EQ(
        text(startBounds(client(centred(600, 400)), one, QRect(0, 0, 1280, 1024), frame, minimumClient)),
        "340,322 608x434");
    // Only the axis that is not set is centred.
    StartPlace leftOnly = outer(70, 0, 300, 200);
    leftOnly.top.reset();
    EXPECT_EQ(text(startBounds(leftOnly, one, QRect(), frame, minimumClient)), "70,392 300x200");
}

}  // namespace
}  // namespace sorvane::platform
