#pragma once
// A progress bar and an auto-sizing label with the class library's behaviour.

#include <QLabel>
#include <QProgressBar>

namespace sorvane::platform {

// Maximum and position as the class library kept them. A maximum of 0 (or below the minimum)
// shows an empty bar, never Qt's busy animation.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    void setMax(int max);
    int max() const noexcept { return max_; }
    void setPosition(int position);
    int position() const noexcept { return position_; }

private:
    void apply();
    int max_ = 100;
    int position_ = 0;
};

// A label that sizes itself to its text on every change: without word wrap it takes the text's
// size; with word wrap it keeps its width and takes the height the text needs.
class AutoSizeLabel : public QLabel {
    Q_OBJECT
public:
    explicit AutoSizeLabel(QWidget* parent = nullptr);

    void setCaption(const QString& text);
    void setAutoSize(bool on);
    bool autoSize() const noexcept { return autoSize_; }
    void fit();

private:
    bool autoSize_ = true;
};

}  // namespace sorvane::platform
