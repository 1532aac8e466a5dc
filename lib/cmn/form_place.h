#pragma once
// The place of a main window as the editor and Bellmoor's windows keep it in their ini files.

#include <string_view>

class QWidget;

namespace sorvane::platform {
class IniFile;
}

namespace sorvane::lib {

// Writes FormTop and FormLeft of the window's outer bounds and FormHeight and FormWidth of its
// client area, both of its normal state (a maximised or full-screen window keeps the place it goes
// back to), under `section`.
void WriteFormPlace(platform::IniFile& ini, std::string_view section, const QWidget& window);

}  // namespace sorvane::lib
