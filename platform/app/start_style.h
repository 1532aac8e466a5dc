#pragma once
// The style of the window programs: the platform's own, except that the pictures of the menu
// bar's and tool bars' overflow buttons are read when they are first drawn. Every menu bar asks
// for its picture as it is made, and reading it at once has the picture reader load every picture
// format plug-in to learn the file's format, before the first window can show; the button is seen
// only when a bar overflows.

#include <QProxyStyle>

namespace sorvane::platform {

class StartStyle final : public QProxyStyle {
public:
    // Takes `base` (the platform's style) over.
    explicit StartStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Gives the application its StartStyle, over the style it would have had (the platform's or the
// one named by -style); a no-op before the application object exists.
void installStartStyle();

}  // namespace sorvane::platform
