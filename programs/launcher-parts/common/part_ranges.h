#pragma once
// The ranges of the settings that the programs of the launcher family share.

namespace sorvane::launcherparts {

// MultiMon, the screens side by side that full screen spans: 1 to 5; any other value is 1.
constexpr int NormalizeMultiMon(int value) noexcept {
    return value < 1 || value > 5 ? 1 : value;
}

}  // namespace sorvane::launcherparts
