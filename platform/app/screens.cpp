/*
 * Screen lookups go through whichever service `current` points to: the Qt one unless a
 * ScopedScreenService has put another in place. Each scope restores the service before it, so
 * scopes must end in the reverse of their order. The Qt service and the fixed one both add a
 * 1024x768 screen when they have none, so primary and screenAt get a screen.
 */
#include "platform/app/screens.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <utility>

namespace sorvane::platform {

namespace {

const QtScreenService kQtScreens;
const ScreenService* current = &kQtScreens;

// What a program sees without any screen: one 1024x768 screen at 96 ppi.
ScreenInfo fallbackScreen() {
    // logicalPpiY keeps ScreenInfo's default of 96.
    ScreenInfo fallback;
    fallback.geometry = QRect(0, 0, 1024, 768);
    fallback.availableGeometry = fallback.geometry;
    return fallback;
}

ScreenInfo infoOf(const QScreen& screen) {
    ScreenInfo info;
    info.geometry = screen.geometry();
    info.availableGeometry = screen.availableGeometry();
    // Rounded to the nearest whole: 95.6 becomes 96.
    info.logicalPpiY = static_cast<int>(std::lround(screen.logicalDotsPerInchY()));
    return info;
}

}  // namespace

ScreenInfo ScreenService::primary() const {
    const auto all = screens();
    return all.empty() ? fallbackScreen() : all.front();
}

ScreenInfo ScreenService::screenAt(QPoint point) const {
    const auto all = screens();
    for (const ScreenInfo& screen : all) {
        if (screen.geometry.contains(point)) return screen;
    }
    // A point on no screen gets the first listed, the primary one.
    return all.empty() ? fallbackScreen() : all.front();
}

std::vector<ScreenInfo> QtScreenService::screens() const {
    std::vector<ScreenInfo> result;
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    if (primaryScreen) result.push_back(infoOf(*primaryScreen));
    for (const QScreen* screen : QGuiApplication::screens()) {
        // The primary is already first; skipping it here keeps it from being listed twice.
        if (screen && screen != primaryScreen) result.push_back(infoOf(*screen));
    }
    if (result.empty()) result.push_back(fallbackScreen());
    return result;
}

FixedScreenService::FixedScreenService(std::vector<ScreenInfo> screens) : screens_(std::move(screens)) {
    if (screens_.empty()) screens_.push_back(fallbackScreen());
}

const ScreenService& screens() {
    return *current;
}

ScopedScreenService::ScopedScreenService(const ScreenService& service) : previous_(current) {
    current = &service;
}

ScopedScreenService::~ScopedScreenService() {
    current = previous_;
}

}  // namespace sorvane::platform
