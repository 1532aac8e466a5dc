/*
 * Builds a row of sunken plain-text labels, one per section, and one simple label spanning the
 * line, with setSimple showing one kind and hiding the other. setSections rebuilds the section
 * labels from scratch, so section texts set before it are lost, and new labels take their
 * visibility from simple_. With auto hint on, each hintChanged of the application goes through
 * showHint, which writes to the simple label or to section 0, whichever mode holds at that moment.
 */
#include "platform/gui/statusline.h"

#include <QHBoxLayout>
#include <QLabel>

#include "platform/app/application.h"
#include "platform/core/cp932.h"

namespace sorvane::platform {

namespace {
// Plain text shows hints and item texts as they are; a minimum width of 0 lets the layout squeeze
// a section rather than widen the line.
QLabel* makeSection(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(0);
    return label;
}
}  // namespace

StatusLine::StatusLine(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), simpleLabel_(makeSection(this)) {
    layout_->setContentsMargins(0, 1, 0, 0);
    layout_->setSpacing(2);
    layout_->addWidget(simpleLabel_, 1);
    simpleLabel_->hide();
    setFixedHeight(fontMetrics().height() + 6);
}

void StatusLine::setSections(const std::vector<int>& widths) {
    for (QLabel* label : sections_) {
        layout_->removeWidget(label);
        delete label;
    }
    sections_.clear();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        QLabel* label = makeSection(this);
        const bool last = i + 1 == widths.size();
        // Only the last section stretches (factor 1), its width being a floor; the earlier ones
        // are fixed, with a negative width taken as 0.
        if (last) {
            label->setMinimumWidth(std::max(0, widths[i]));
        } else {
            label->setFixedWidth(std::max(0, widths[i]));
        }
        // The width as given, unclamped, is what sectionWidth reports: a width of -5 reads back as
        // -5 though the label is 0 wide.
        label->setProperty("sectionWidth", widths[i]);
        layout_->addWidget(label, last ? 1 : 0);
        label->setVisible(!simple_);
        sections_.push_back(label);
    }
}

int StatusLine::sectionWidth(int index) const {
    if (index < 0 || index >= sectionCount()) return 0;
    return sections_[static_cast<std::size_t>(index)]->property("sectionWidth").toInt();
}

void StatusLine::setSectionText(int index, const QString& text) {
    if (index < 0 || index >= sectionCount()) return;
    sections_[static_cast<std::size_t>(index)]->setText(text);
}

QString StatusLine::sectionText(int index) const {
    if (index < 0 || index >= sectionCount()) return {};
    return sections_[static_cast<std::size_t>(index)]->text();
}

void StatusLine::setSimple(bool simple) {
    simple_ = simple;
    simpleLabel_->setVisible(simple);
    for (QLabel* label : sections_)
        label->setVisible(!simple);
}

void StatusLine::setSimpleText(const QString& text) {
    simpleLabel_->setText(text);
}

QString StatusLine::simpleText() const {
    return simpleLabel_->text();
}

void StatusLine::showHint(const QString& hint) {
    if (simple_) {
        setSimpleText(hint);
    } else {
        setSectionText(0, hint);
    }
}

void StatusLine::setAutoHint(bool on) {
    // Turning it on twice would connect twice and show each hint twice, so an unchanged setting
    // returns here.
    if (on == autoHint_) return;
    autoHint_ = on;
    if (!on) {
        disconnect(hintConnection_);
        return;
    }
    if (Application* app = Application::instance()) {
        hintConnection_ = connect(app, &Application::hintChanged, this,
                                  [this](const std::string& hint) { showHint(toQString(hint)); });
    }
}

}  // namespace sorvane::platform
