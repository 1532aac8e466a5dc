#pragma once
// Window geometry as the class library gave it: outer bounds (frame included), centring, fixed
// size, border buttons, always on top, pixel-height fonts, and full screen on one or more monitors.

#include <QFont>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace sorvane::platform {

// --- fonts -----------------------------------------------------------------------------------

// A font of the given family whose character cell is `pixelHeight` pixels high.
QFont pixelFont(const QString& family, int pixelHeight);
// Point size of a font `pixelHeight` pixels high at `dotsPerInch` (pixel height * 72 div ppi).
int pointSizeForPixels(int pixelHeight, int dotsPerInch) noexcept;

// --- frame and bounds -------------------------------------------------------------------------

// The window frame around the client area (frameGeometry - geometry). Zero before the window has
// been mapped on X11: ask after show.
QMargins frameMargins(const QWidget* window);

// Whether the window stands maximised or full screen (by its window state).
bool maximisedOrFull(const QWidget* window);

// Outer bounds (left, top, width, height with the frame, as saved in FormLeft/FormTop); negative
// coordinates are kept. A window that is full screen (by FullScreen or its window state) or
// maximised gives the bounds of its normal state, the place it goes back to: a save made then
// keeps that place, not the screen's.
QRect outerBounds(const QWidget* window);
// Client area of the window's normal state, by the same rule.
QRect normalClientGeometry(const QWidget* window);
void setOuterBounds(QWidget* window, const QRect& bounds);
// Client area of `outer` for a frame of `frame` (pure).
QRect clientForOuter(const QRect& outer, const QMargins& frame) noexcept;
// Outer bounds saved by an earlier run given back to a window. A window not yet shown has no
// frame yet (on X11 and offscreen alike; a window manager frames it only after the show): it takes
// the bounds as they stand, and once its frame is known its client area gives up what the frame
// takes, so the next save writes the same bounds. Changes the program makes in between (a minimum
// width, a move onto the screen) are kept.
void restoreOuterBounds(QWidget* window, const QRect& bounds);

// Runs `step` when `window` is shown, moved or resized and after its first paint (`painted`), until
// it answers true or the window has painted: work that waits for the frame, which a window manager
// gives a window only after the show (without one no frame comes). Answers the watch (a child of
// the window).
QObject* untilFramed(QWidget* window, std::function<bool(bool painted)> step);

// Top-left of a window of outer size `outer` centred in `area` (pure; odd remainders go left/up).
QPoint centredTopLeft(const QSize& outer, const QRect& area) noexcept;
// Centres the window (frame included) on the given screen area (default: the primary screen of
// the screen service).
void centreOnScreen(QWidget* window, const QRect& area = QRect());

// A window's outer bounds moved back onto the free area of the screen it covers most (the primary
// screen when it covers none): it keeps its size, and one larger than that area starts at the
// area's left or top edge. Bounds already on that screen come back unchanged.
QRect keepOnScreen(const QRect& outer);
// Moves the window by that rule (its outer bounds kept on the screen it covers most).
void moveOntoScreen(QWidget* window);

// Fixed client size: no resizing by the user.
void setFixedClientSize(QWidget* window, const QSize& size);

// --- window flags ----------------------------------------------------------------------------

// Window flags changed on a shown window hide it: these show it again.
void setWindowFlagsKeepingShown(QWidget* window, Qt::WindowFlags flags);
// Border buttons: without minimise and maximise the title, system-menu and close hints stay.
void setBorderButtons(QWidget* window, bool minimize, bool maximize, bool close = true);
void setStayOnTop(QWidget* window, bool on);
bool stayOnTop(const QWidget* window);

// The task bar cannot be hidden by a program here: both calls do nothing.
void setTaskBarVisible(bool visible);

// --- full screen -----------------------------------------------------------------------------

// Geometry of a frameless window spanning `monitors` screens of the primary screen's size laid
// side by side: (-3, -3), width * n + 6, height + 6.
QRect spanningGeometry(const QRect& primary, int monitors) noexcept;

// Full screen of one window. On one monitor the window manager's full-screen state; across
// monitors (or on a chosen monitor) a frameless window given the geometry. Entering while on and
// leaving while off change nothing, so the saved geometry survives; every close of the window
// restores it.
class FullScreen final : public QObject {
    Q_OBJECT
public:
    explicit FullScreen(QWidget* window);
    ~FullScreen() override;

    enum class Mode { Off, OneMonitor, Frameless };

    void enterOneMonitor();
    void enterFrameless(const QRect& geometry);
    void leave();
    bool isOn() const noexcept { return mode_ != Mode::Off; }
    Mode mode() const noexcept { return mode_; }
    // The normal geometry (client area) and flags kept while full screen, and the frame it had.
    QRect savedGeometry() const noexcept { return savedGeometry_; }
    QRect savedOuterBounds() const noexcept { return savedGeometry_.marginsAdded(savedFrame_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void restore(bool showAgain);

    QWidget* window_ = nullptr;
    Mode mode_ = Mode::Off;
    QRect savedGeometry_;
    QMargins savedFrame_;
    Qt::WindowFlags savedFlags_;
    bool savedMaximized_ = false;
};

}  // namespace sorvane::platform
