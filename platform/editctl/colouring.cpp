/*
 * Colours a line by the quotation marker: a line starting with the marker is a quote, and a
 * heading prefix of dots, digits and dots must be followed by the marker.
 */
#include "platform/editctl/colouring.h"

namespace sorvane::platform {

LineColour lineColour(std::string_view line, std::string_view marker) noexcept {
    if (marker.empty()) return LineColour::Plain;
    if (line.substr(0, marker.size()) == marker) return LineColour::Quote;
    std::size_t i = 0;
    if (line.substr(0, 2) == "//") {
        i = 2;
    } else if (!line.empty() && (line[0] == '#' || line[0] == ';')) {
        i = 1;
    }
    // After the optional "//", "#" or ";", the heading must start with a dot, so "#1|" stays
    // plain.
    if (i >= line.size() || line[i] != '.') return LineColour::Plain;
    while (i < line.size() && (line[i] == '.' || (line[i] >= '0' && line[i] <= '9')))
        ++i;
    return line.substr(i, marker.size()) == marker ? LineColour::Heading : LineColour::Plain;
}

}  // namespace sorvane::platform
