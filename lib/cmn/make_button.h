#pragma once
// The buttons the programs' windows make in code: a TplButton with its name and first caption line,
// and the look the window gives all its buttons.

#include <optional>
#include <string>
#include <string_view>

#include "controls/button/button_geometry.h"
#include "platform/app/colors.h"

class QWidget;

namespace sorvane::controls {
class TplButton;
}

namespace sorvane::lib {

struct ButtonLook {
    controls::TplButtonStyle style = controls::TplButtonStyle::bsNormal;
    std::optional<platform::TColor> gradEndColor = std::nullopt;  // none: the button's default
    std::optional<int> captionTop = std::nullopt;                 // none: the caption is centred vertically
    bool tabStop = true;
};

// A new button on `parent` named `name` with `caption` (code page 932) as its first line.
controls::TplButton* makeButton(QWidget* parent, std::string_view name, const std::string& caption,
                                const ButtonLook& look = {});

}  // namespace sorvane::lib
