/*
 * Moves a window into the notification area and back. add hides the window and shows an owned
 * QSystemTrayIcon with a shortened tip, or only minimises the window when `available_` says no
 * area exists. A left click arrives through activated and calls restore. `window_` is a QPointer,
 * so a destroyed window turns add into a no-op and restore into only hiding the icon.
 */
#include "programs/quaymark/tray_icon.h"

#include <QWidget>

#include "platform/core/cp932.h"

namespace sorvane::quaymark {

namespace {
// The tip is cut to this many QString characters after conversion from code page 932.
constexpr std::size_t kTipCharacters = 63;
}

NotifyIcon::NotifyIcon(QWidget* window, std::function<bool()> available)
    : QObject(window), window_(window), available_(std::move(available)), icon_(new QSystemTrayIcon(this)) {
    connect(icon_, &QSystemTrayIcon::activated, this, &NotifyIcon::activated);
}

NotifyIcon::~NotifyIcon() = default;

void NotifyIcon::add(const QIcon& icon, const std::string& cp932Tip) {
    if (!window_) return;
    // Availability is asked on each add, not once at construction.
    if (!available_()) {
        window_->showMinimized();
        return;
    }
    icon_->setIcon(icon);
    icon_->setToolTip(platform::toQString(cp932Tip).left(static_cast<int>(kTipCharacters)));
    icon_->show();
    window_->hide();
}

void NotifyIcon::restore() {
    if (window_) {
        window_->show();
        window_->raise();
    }
    // The icon is hidden even when the window is already gone.
    icon_->hide();
}

bool NotifyIcon::isShown() const {
    return icon_->isVisible();
}

QString NotifyIcon::tip() const {
    return icon_->toolTip();
}

void NotifyIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    // Only a single click (Trigger) restores; double clicks and context requests are ignored.
    if (reason == QSystemTrayIcon::Trigger) restore();
}

}  // namespace sorvane::quaymark
