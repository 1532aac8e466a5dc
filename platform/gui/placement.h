#pragma once
// The one rule by which every window takes its place and size: main, display and tool windows
// alike, at every start, with the places and sizes that ini files keep and switches give.
//
// Size. A width or height that is not set (0 or less: an absent key, a value that is not a
// number, 0, -1) is the window's default; a set one below the window's minimum is that minimum.
// A window that does not lie whole on the screens and is larger than the free area of its screen
// is given that area (the area wins over the minimum). No larger size reaches the window system,
// whatever a setting holds.
//
// Place. A window that lies whole on the screens (within the union of their free areas, across
// several side by side as well) stays where it is asked to stand. Otherwise (partly off the
// screens, a place saved on a monitor that is gone, a typo, the far side of a 16-bit coordinate)
// it moves onto the screen it covers most, or onto the primary screen when it covers none, just
// far enough to stand on that screen whole; one larger than that screen's free area is first made
// that size. A place that is not set is the middle of the primary screen (optionally lower), and
// on its free area.
//
// The rule is pure: placeWindow and startBounds take the window's rectangle and the screens' free
// areas and give the rectangle. placeAtStart applies it to a window with the screens in use.

#include <QMargins>
#include <QRect>
#include <optional>
#include <vector>

#include "platform/app/screens.h"

class QWidget;

namespace sorvane::platform {

// The smallest client area a window whose size comes from settings is given, where the window
// sets no minimum of its own.
inline constexpr QSize kSmallestClient{160, 90};

// --- the rule (pure) ---------------------------------------------------------------------------

// The free area a window with outer bounds `outer` belongs to: the one of `areas` it covers most,
// the first (the primary screen's) when it covers none. `areas` must not be empty.
QRect areaOf(const QRect& outer, const std::vector<QRect>& areas);

// `size` at least `minimum` and at most `area` in each direction (the area wins).
QSize fitSize(const QSize& size, const QSize& minimum, const QSize& area) noexcept;

// Whether `outer` lies whole within the union of `areas`.
bool wholeOnScreens(const QRect& outer, const std::vector<QRect>& areas);

// The rule for a window asked to stand at `outer` (frame included), with the smallest outer size
// `minimum`. Bounds that keep to the rule come back unchanged.
QRect placeWindow(const QRect& outer, const std::vector<QRect>& areas, const QSize& minimum = QSize());

// What a program asks for a window at its start, from its settings as they stand.
struct StartPlace {
    std::optional<int> left;  // the frame's left edge; nothing: centred on the primary screen
    std::optional<int> top;   // the frame's top edge; nothing: centred, `centredLower` lower
    int centredLower = 0;
    int width = 0;  // 0 or less: not set (the default size's)
    int height = 0;
    QSize defaultSize;  // the size where width or height is not set
    // The smallest size; empty: the window's own minimum, at least kSmallestClient.
    QSize minimum;
    // width, height, defaultSize and minimum are those of the client area (the frame is added);
    // otherwise they are the outer bounds, frame included, as most programs keep them.
    bool clientSize = false;
};

// A place setting whose -1 means "not set" (as stored files keep it): `notSet`, the place the
// window takes when its key is absent; any other value as it stands.
constexpr int placeOr(int setting, int notSet) noexcept {
    return setting == -1 ? notSet : setting;
}

// What a window asks whose keys keep -1 as "not set" (placeOr): each key's value, the place and
// size of `absent` (those of the keys' absence) where it is -1 or, for a size, not set.
StartPlace keptPlace(int left, int top, int width, int height, const QRect& absent) noexcept;
// What a window asks whose negative place is centred, 10 pixels below the middle, as most of the
// programs place a window whose keys are not set.
StartPlace placeOrCentred(int left, int top, int width, int height, const QSize& defaultSize) noexcept;

// The outer bounds of a window asked for by `place`, with the frame `frame` around its client
// area and the smallest client area `minimumClient` (used where `place.minimum` is empty). What is
// not placed is centred on `primaryScreen` (the primary screen's whole area; an empty rectangle:
// its free area, the first of `areas`).
QRect startBounds(const StartPlace& place, const std::vector<QRect>& areas, const QRect& primaryScreen,
                  const QMargins& frame, const QSize& minimumClient = kSmallestClient);

// --- on a window ---------------------------------------------------------------------------------

// The free areas of the screens in use, the primary screen's first.
std::vector<QRect> screenAreas();

// Gives `window` the place and size `place` asks for, by the rule, on the screens in use, and
// answers the outer bounds given. A window not yet framed is taken to get `expectedFrame` (a tool
// window: its host's frame), else kAssumedFrame. Outer bounds asked for a window without an
// expected frame are given as saved bounds (restoreOuterBounds: the frame, once known, comes off
// the client area); any other window not yet framed goes through the rule once more when its
// frame is known.
QRect placeAtStart(QWidget* window, const StartPlace& place, const QMargins& expectedFrame = QMargins());

}  // namespace sorvane::platform
