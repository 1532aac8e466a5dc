/*
 * Stores where a window sits as four integer keys of one ini section, written inside a single
 * writeBatch call.
 */
#include "lib/cmn/form_place.h"

#include <QRect>

#include "platform/gui/geometry.h"
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

void WriteFormPlace(platform::IniFile& ini, std::string_view section, const QWidget& window) {
    const QRect outer = platform::outerBounds(&window);
    const QRect client = platform::normalClientGeometry(&window);
    // Top and left come from `outer`, but height and width come from `client`, so the four keys do
    // not describe one rectangle.
    ini.writeBatch([&] {
        ini.writeInteger(section, "FormTop", outer.top());
        ini.writeInteger(section, "FormLeft", outer.left());
        ini.writeInteger(section, "FormHeight", client.height());
        ini.writeInteger(section, "FormWidth", client.width());
    });
}

}  // namespace sorvane::lib
