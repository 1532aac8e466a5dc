#include "platform/gui/placement.h"

#include <QRegion>
#include <QWidget>
#include <algorithm>

#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/gui/geometry.h"

namespace sorvane::platform {

namespace {

// Settings may hold any 32-bit number. Beyond this no screen stands, and sums of places and
// sizes stay far inside an int.
constexpr int kFar = 1 << 24;

int withinFar(int value) noexcept {
    return std::clamp(value, -kFar, kFar);
}

long long coveredBy(const QRect& outer, const QRect& area) noexcept {
    const QRect common = outer.intersected(area);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

QSize frameSize(const QMargins& frame) noexcept {
    return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

}  // namespace

QRect areaOf(const QRect& outer, const std::vector<QRect>& areas) {
    QRect best = areas.front();
    long long covered = 0;
    for (const QRect& area : areas) {
        const long long size = coveredBy(outer, area);
        if (size > covered) {
            covered = size;
            best = area;
        }
    }
    return best;
}

QSize fitSize(const QSize& size, const QSize& minimum, const QSize& area) noexcept {
    const auto fit = [](int asked, int least, int most) {
        return std::max(1, std::min(std::max(asked, least), most));
    };
    return {fit(size.width(), minimum.width(), area.width()),
            fit(size.height(), minimum.height(), area.height())};
}

bool wholeOnScreens(const QRect& outer, const std::vector<QRect>& areas) {
    if (outer.isEmpty()) return false;
    QRegion free;
    for (const QRect& area : areas) {
        if (area.contains(outer)) return true;
        free += area;
    }
    return QRegion(outer).subtracted(free).isEmpty();
}

QRect placeWindow(const QRect& outer, const std::vector<QRect>& areas, const QSize& minimum) {
    if (areas.empty()) return outer;
    const QRect asked(outer.topLeft(), outer.size().expandedTo(minimum).expandedTo(QSize(1, 1)));
    if (wholeOnScreens(asked, areas)) return asked;
    // Onto the screen it covers most, whole: moved just enough, and no larger than its free area.
    const QRect area = areaOf(asked, areas);
    const QSize size = fitSize(asked.size(), minimum, area.size());
    return {placeOnScreen(asked.topLeft(), size, area, 0), size};
}

QRect startBounds(const StartPlace& place, const std::vector<QRect>& areas, const QRect& primaryScreen,
                  const QMargins& frame, const QSize& minimumClient) {
    const QSize around = frameSize(frame);
    const QSize kindExtra = place.clientSize ? around : QSize(0, 0);
    const QSize minimum = place.minimum.isEmpty() ? minimumClient + around : place.minimum + kindExtra;
    const auto asked = [](int value, int fallback) {
        return std::clamp(value > 0 ? value : fallback, 1, kFar);
    };
    QSize size(asked(place.width, place.defaultSize.width()) + kindExtra.width(),
               asked(place.height, place.defaultSize.height()) + kindExtra.height());

    int left = withinFar(place.left.value_or(0));
    int top = withinFar(place.top.value_or(0));
    if (!areas.empty() && (!place.left || !place.top)) {
        // Centred on the primary screen at the size the window will have on its free area, as the
        // program measures it (the client area or the outer bounds).
        const QRect area = areas.front();
        size = fitSize(size, minimum, area.size());
        const QPoint centred =
            centredTopLeft(size - kindExtra, primaryScreen.isValid() ? primaryScreen : area);
        if (!place.left) left = centred.x();
        if (!place.top) top = std::min(centred.y() + place.centredLower, area.bottom() + 1 - size.height());
    }
    return placeWindow(QRect(QPoint(left, top), size), areas, minimum);
}

StartPlace keptPlace(int left, int top, int width, int height, const QRect& absent) noexcept {
    StartPlace place;
    place.left = placeOr(left, absent.left());
    place.top = placeOr(top, absent.top());
    place.width = width;
    place.height = height;
    place.defaultSize = absent.size();
    return place;
}

StartPlace placeOrCentred(int left, int top, int width, int height, const QSize& defaultSize) noexcept {
    StartPlace place;
    if (left >= 0) place.left = left;
    if (top >= 0) place.top = top;
    place.centredLower = 10;
    place.width = width;
    place.height = height;
    place.defaultSize = defaultSize;
    return place;
}

std::vector<QRect> screenAreas() {
    std::vector<QRect> areas;
    for (const ScreenInfo& screen : screens().screens())
        areas.push_back(screen.availableGeometry);
    return areas;
}

namespace {

QSize smallestClient(const QWidget* window) {
    return window->minimumSize().expandedTo(kSmallestClient).boundedTo(window->maximumSize());
}

}  // namespace

QRect placeAtStart(QWidget* window, const StartPlace& place, const QMargins& expectedFrame) {
    const QMargins known = frameMargins(window);
    // Before the window manager has framed the window: the frame it is expected to get, else room
    // for a usual frame.
    const bool framed = !known.isNull();
    const QMargins frame = framed ? known : !expectedFrame.isNull() ? expectedFrame : kAssumedFrame;
    const QSize minimumClient = smallestClient(window);
    const QRect outer = startBounds(place, screenAreas(), screens().geometry(), frame, minimumClient);
    if (!place.clientSize && !framed && expectedFrame.isNull()) {
        // Saved outer bounds: the frame, once known, comes off the client area.
        restoreOuterBounds(window, outer);
        return outer;
    }
    window->move(outer.topLeft());
    window->resize(clientForOuter(QRect(QPoint(0, 0), outer.size()), frame).size());
    // The true frame may be larger than the one expected: once it is known, the rule once more.
    if (!framed) {
        untilFramed(window, [window, minimumClient](bool) {
            const QMargins frame = frameMargins(window);
            if (frame.isNull() || maximisedOrFull(window)) return false;
            const QRect outer = window->frameGeometry();
            const QRect fixed = placeWindow(outer, screenAreas(), minimumClient + frameSize(frame));
            if (fixed != outer) {
                window->move(fixed.topLeft());
                window->resize(clientForOuter(QRect(QPoint(0, 0), fixed.size()), frame).size());
            }
            return true;
        });
    }
    return outer;
}

}  // namespace sorvane::platform
