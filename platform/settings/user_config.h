#pragma once
// The per-user configuration folder of the settings stores.

#include <string>
#include <string_view>

namespace sorvane::platform::settings_detail {

// $XDG_CONFIG_HOME/sorvane (~/.config/sorvane when it is unset or not absolute), code page 932,
// without a trailing "/".
std::string userConfigFolder();

// Makes the folder that holds `cp932File` and every missing folder above it, each with mode 0700.
// Throws IoError when one cannot be made.
void makeFolderFor(std::string_view cp932File);

}  // namespace sorvane::platform::settings_detail
