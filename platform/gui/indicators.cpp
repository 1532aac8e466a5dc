/*
 * ProgressBar keeps its own maximum and position and pushes them to Qt through apply() on every
 * change, so Qt never gets a range of 0..0. AutoSizeLabel resizes itself to its text through fit()
 * whenever auto-size is on.
 */
#include "platform/gui/indicators.h"

#include <algorithm>

namespace sorvane::platform {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    apply();
}

void ProgressBar::setMax(int max) {
    max_ = max;
    apply();
}

void ProgressBar::setPosition(int position) {
    position_ = position;
    apply();
}

void ProgressBar::apply() {
    if (max_ <= 0) {
        // A range of 0..0 would show Qt's busy animation: keep an empty bar instead.
        setRange(0, 1);
        setValue(0);
        return;
    }
    setRange(0, max_);
    // Example: with maximum 100, a position of 150 shows 100 and a position of -5 shows 0.
    setValue(std::clamp(position_, 0, max_));
}

AutoSizeLabel::AutoSizeLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void AutoSizeLabel::setCaption(const QString& text) {
    setText(text);
    if (autoSize_) fit();
}

void AutoSizeLabel::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) fit();
}

void AutoSizeLabel::fit() {
    if (wordWrap()) {
        const int w = width();
        // The height is at least one line, even for empty text.
        resize(w, std::max(heightForWidth(w), fontMetrics().height()));
    } else {
        resize(sizeHint());
    }
}

}  // namespace sorvane::platform
