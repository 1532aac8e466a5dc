#pragma once
// The maker's copyright lines that every program shows in its about box (ASCII, so the same bytes
// in code page 932).

#include <string_view>

namespace sorvane::controls {

inline constexpr std::string_view kSuiteCopyright =
    "Copyright (C) 2026 Sorvane series\r\nAll rights reserved.";

}  // namespace sorvane::controls
