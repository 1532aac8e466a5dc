/*
 * Creates a named TplButton with its caption, then applies only the parts of ButtonLook that
 * differ from the struct's defaults. A default look therefore makes no style, colour, caption-top
 * or tab-stop calls.
 */
#include "lib/cmn/make_button.h"

#include "controls/button/pl_button.h"

namespace sorvane::lib {

controls::TplButton* makeButton(QWidget* parent, std::string_view name, const std::string& caption,
                                const ButtonLook& look) {
    auto* button = new controls::TplButton(parent, std::string(name));
    button->CaptionA()->SetCaption(caption);
    if (look.style != controls::TplButtonStyle::bsNormal) button->SetButtonStyle(look.style);
    if (look.gradEndColor) button->SetGradEndColor(*look.gradEndColor);
    if (look.captionTop) button->SetCaptionTop(*look.captionTop);
    if (!look.tabStop) button->SetTabStop(false);
    return button;
}

}  // namespace sorvane::lib
