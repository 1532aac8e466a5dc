#pragma once
// Aligned children as the class library placed them: top, bottom, left, right, then client, each
// group in order of its current position (ties: the order added), invisible children skipped.
// Children that are not in the layout stay where the program put them (absolute placement).

#include <QColor>
#include <QFrame>
#include <QLayout>
#include <vector>

namespace sorvane::platform {

enum class Align { None, Top, Bottom, Left, Right, Client };

// Pure placement: the rectangle each child gets. `current` is each child's present geometry (its
// height is kept for Top/Bottom, its width for Left/Right), `hidden` children get an empty rect.
struct AlignItem {
    Align align = Align::None;
    QRect current;
    bool hidden = false;
};
std::vector<QRect> alignRects(const QRect& client, const std::vector<AlignItem>& items);

class AlignLayout final : public QLayout {
    Q_OBJECT
public:
    explicit AlignLayout(QWidget* parent = nullptr);
    ~AlignLayout() override;

    // Adds (or re-aligns) a child. Align::None removes it from the layout, leaving it in place.
    void addWidget(QWidget* widget, Align align);
    void setAlign(QWidget* widget, Align align);
    Align alignOf(const QWidget* widget) const;

    // QLayout
    void addItem(QLayoutItem* item) override;  // added items are placed as Align::Client
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

private:
    struct Entry {
        QLayoutItem* item = nullptr;
        Align align = Align::Client;
    };
    std::vector<Entry> entries_;
};

// A panel: colour, no bevel, children inherit the font; aligned children through its AlignLayout.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QColor color() const;
    // Shown in the middle of the panel (the class library's panel caption); empty by default.
    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    AlignLayout* alignLayout() const noexcept { return layout_; }
    void addAligned(QWidget* child, Align align) { layout_->addWidget(child, align); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AlignLayout* layout_ = nullptr;
    QString caption_;
};

}  // namespace sorvane::platform
