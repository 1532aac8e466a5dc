#pragma once
// A status line with fixed-width sections (the last one takes the rest), or one simple text.
// With auto hint on it shows the application hint in the simple text, or in section 0.

#include <QWidget>
#include <vector>

class QLabel;
class QHBoxLayout;

namespace sorvane::platform {

class StatusLine : public QWidget {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Replaces the sections; each gets its width in pixels.
    void setSections(const std::vector<int>& widths);
    int sectionCount() const noexcept { return static_cast<int>(sections_.size()); }
    int sectionWidth(int index) const;
    // Out-of-range indexes are ignored (text "" when read).
    void setSectionText(int index, const QString& text);
    QString sectionText(int index) const;

    // Simple mode shows one text over the whole line instead of the sections.
    void setSimple(bool simple);
    bool isSimple() const noexcept { return simple_; }
    void setSimpleText(const QString& text);
    QString simpleText() const;

    // Follows the application hint (simple text in simple mode, else section 0).
    void setAutoHint(bool on);
    bool autoHint() const noexcept { return autoHint_; }
    void showHint(const QString& hint);

private:
    QHBoxLayout* layout_ = nullptr;
    QLabel* simpleLabel_ = nullptr;
    std::vector<QLabel*> sections_;
    bool simple_ = false;
    bool autoHint_ = false;
    QMetaObject::Connection hintConnection_;
};

}  // namespace sorvane::platform
