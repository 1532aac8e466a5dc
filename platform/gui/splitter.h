#pragma once
// A splitter with the class library's 3-pixel handle, the first pane's size to save and restore,
// and an orientation switch that keeps the size the other orientation had.

#include <QSplitter>

namespace sorvane::platform {

class Splitter : public QSplitter {
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Size of the first pane along the orientation (width side by side, height stacked).
    int firstPaneSize() const;
    void setFirstPaneSize(int size);

    // Switches the orientation; the first pane's size of the orientation left is kept and the
    // size it last had in the new orientation (if any) comes back.
    void switchOrientation(Qt::Orientation orientation);
    // The kept size of an orientation (-1 when it never had one).
    int keptSize(Qt::Orientation orientation) const noexcept;

private:
    int keptHorizontal_ = -1;
    int keptVertical_ = -1;
    int pending_ = -1;  // requested before the splitter had a size

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace sorvane::platform
