#pragma once
// The process environment as the programs ask it, with the Windows names mapped.

#include <string>
#include <string_view>

namespace sorvane::platform {

// The value of `name` as code page 932; "" when unset.
// Windows names come first, from one table: TEMP and TMP give the temporary folder (without a
// trailing "/"), USERNAME gives the user's login name, windir, SystemDrive, USERPROFILE and
// APPDATA give "". Any other name is looked up exactly, then without regard to case.
std::string getEnv(std::string_view name);

}  // namespace sorvane::platform
