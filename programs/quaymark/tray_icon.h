#pragma once
// The notification-area icon of a window: the window goes there (hidden, an icon with a tip in the
// notification area) and a left click on the icon brings it back and removes the icon. Where the
// desktop has no notification area the window is minimised instead, so it can always come back.

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <string>

class QWidget;

namespace sorvane::quaymark {

class NotifyIcon final : public QObject {
    Q_OBJECT
public:
    // `available` answers whether a notification area exists (tests fake both answers).
    explicit NotifyIcon(QWidget* window,
                        std::function<bool()> available = &QSystemTrayIcon::isSystemTrayAvailable);
    ~NotifyIcon() override;

    // trayIconAdd: the icon with `cp932Tip` (cut to 63 characters) and the window hidden; without a
    // notification area the window is minimised.
    void add(const QIcon& icon, const std::string& cp932Tip);
    // The icon's click: the window shown again and the icon removed.
    void restore();
    // Whether the icon stands in the notification area now.
    bool isShown() const;
    QString tip() const;

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    QPointer<QWidget> window_;
    std::function<bool()> available_;
    QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace sorvane::quaymark
