/*
 * Wraps the platform style in a proxy whose tool bar overflow-button icons are engines that fetch
 * the base style's picture only when first painted, sized or listed. Every other icon passes
 * straight through. installStartStyle replaces the application's style with this proxy once, over
 * a new copy of the current style made by its name.
 */
#include "platform/app/start_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <memory>

namespace sorvane::platform {

namespace {

// An icon of the base style, asked for on its first use.
class DeferredIconEngine final : public QIconEngine {
public:
    // style_ is a QPointer, so once the base style is deleted it reads null and the icon stays
    // empty instead of reaching a dead style.
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // The base style has a picture for each icon this engine stands for; asking would read it.
    bool isNull() override { return style_.isNull(); }
    QString key() const override { return QStringLiteral("sorvane-deferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // Loads at most once: loaded_ is set even when the style has gone, so a null icon is kept
    // rather than asked for again on each paint.
    const QIcon& icon() {
        if (!loaded_) {
            loaded_ = true;
            if (style_) icon_ = style_->standardIcon(which_);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool loaded_ = false;
    QIcon icon_;
};

}  // namespace

StartStyle::StartStyle(QStyle* base) : QProxyStyle(base) {}

QIcon StartStyle::standardIcon(StandardPixmap which, const QStyleOption* option,
                               const QWidget* widget) const {
    // Without an option the picture depends on nothing the widget could change later.
    if (option == nullptr &&
        (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton))
        return QIcon(new DeferredIconEngine(baseStyle(), which));
    return QProxyStyle::standardIcon(which, option, widget);
}

void installStartStyle() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
    // A second call does nothing once the proxy is in place, so no proxy ever wraps another.
    if (dynamic_cast<StartStyle*>(QApplication::style()) != nullptr) return;
    // A fresh style is made from the current one's name because the proxy takes its base over;
    // when the factory knows no such name, the style stays as it was.
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name()))
        QApplication::setStyle(new StartStyle(base));
}

}  // namespace sorvane::platform
