#pragma once
// Line colouring of the editor control by the quotation marker ("|").
//   - A line that begins with the marker is a quotation.
//   - A heading line (an optional "#", ";" or "//", then a run of dots) whose marker holds the
//     quotation marker (dots, then digits and dots, then the marker: ".|1 Intro", "..| Title",
//     ";..| Key") is a coloured heading.
//   - Everything else is plain. An empty marker colours nothing.

#include <string_view>

namespace sorvane::platform {

enum class LineColour { Plain, Quote, Heading };

LineColour lineColour(std::string_view line, std::string_view marker) noexcept;

}  // namespace sorvane::platform
