#pragma once
// Buttons and click helpers of the forms: speed buttons in an exclusive group, clickable images,
// a radio group in columns, click-then-double-click and mouse enter/leave.

#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

class QAbstractButton;
class QRadioButton;
class QGridLayout;

namespace sorvane::platform {

// Checkable buttons of which at most one is down. With `allowAllUp` a click on the down button
// raises it; without, the down button stays down.
class SpeedButtonGroup final : public QObject {
    Q_OBJECT
public:
    explicit SpeedButtonGroup(QObject* parent = nullptr, bool allowAllUp = false);

    void addButton(QAbstractButton* button);
    void setAllowAllUp(bool allow) noexcept { allowAllUp_ = allow; }
    bool allowAllUp() const noexcept { return allowAllUp_; }
    // Puts one button down (the others up); nullptr raises all when allowed.
    void setDown(QAbstractButton* button);
    QAbstractButton* down() const;

signals:
    void changed(QAbstractButton* down);

private:
    void clicked(QAbstractButton* button);
    std::vector<QAbstractButton*> buttons_;
    QAbstractButton* down_ = nullptr;
    bool allowAllUp_ = false;
    bool updating_ = false;
};

// An image that reacts to a click (left button released over it).
class ImageButton : public QLabel {
    Q_OBJECT
public:
    explicit ImageButton(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// Radio buttons in columns, filled column by column; the item index is -1 when none is checked.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(const QString& title = QString(), QWidget* parent = nullptr);

    void setItems(const QStringList& items);
    QStringList items() const;
    void setColumns(int columns);
    int columns() const noexcept { return columns_; }
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;
    // Row and column of item `index` for `count` items in `columns` columns (pure).
    static std::pair<int, int> cell(int index, int count, int columns) noexcept;

signals:
    void itemIndexChanged(int index);

private:
    void rebuild();
    QGridLayout* grid_ = nullptr;
    std::vector<QRadioButton*> buttons_;
    int columns_ = 1;
};

// Click and double-click on one widget as the class library reported them: the click on the first
// release, the double-click on the second press, and no click for the release that follows it.
class ClickSequence final : public QObject {
    Q_OBJECT
public:
    explicit ClickSequence(QWidget* target);

signals:
    void clicked();
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool swallowRelease_ = false;
};

// Mouse enter and leave of a widget.
class HoverTracker final : public QObject {
    Q_OBJECT
public:
    explicit HoverTracker(QWidget* target);
    bool inside() const noexcept { return inside_; }

signals:
    void entered();
    void left();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inside_ = false;
};

}  // namespace sorvane::platform
