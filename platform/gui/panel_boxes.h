#pragma once
// The controls of a panel placed from a table of boxes by their object names. The layouts that
// work out where each control of a panel of buttons stands are pure, so tests drive them; this
// one rule puts their answer on the panel.

#include <algorithm>
#include <string>
#include <vector>

class QWidget;

namespace sorvane::platform {

// Where the control named `name` stands on its panel.
struct NamedBox {
    std::string name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const noexcept { return left + width; }  // the first pixel after it
    int bottom() const noexcept { return top + height; }
};

// The first pixel right of the rightmost box (0 for none). Inline: the widget-free layouts use it.
inline int rightEdge(const std::vector<NamedBox>& boxes) noexcept {
    int right = 0;
    for (const NamedBox& box : boxes)
        right = std::max(right, box.right());
    return right;
}

// Gives each direct child of `panel` named in `boxes` its box; answers the children placed (a
// name without a child is passed over).
std::vector<QWidget*> placeNamedChildren(QWidget& panel, const std::vector<NamedBox>& boxes);

}  // namespace sorvane::platform
