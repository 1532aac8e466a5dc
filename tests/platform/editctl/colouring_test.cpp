/*
 * Checks how lineColour sorts one line into Quote, Heading or Plain for a given quote marker,
 * using a table of cases and then two checks with other markers.
 */
#include "platform/editctl/colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sp = sorvane::platform;

namespace {

TEST(Colouring, QuotationsAndMarkedHeadings) {
    using sp::LineColour;
    // Per the cases, a heading needs a dot or digit right before the marker; ";| " has none and
    // stays Plain.
    const std::vector<std::pair<std::string, LineColour>> cases = {
        {"|quoted", LineColour::Quote},
        {"|[JUMP] x", LineColour::Quote},
        {".|1 Intro", LineColour::Heading},
        {"..| Title", LineColour::Heading},
        {".1.2| Numbered", LineColour::Heading},
        {";..| Key", LineColour::Heading},
        {"#.| Hash", LineColour::Heading},
        {"//...| Slashes", LineColour::Heading},
        {". Plain heading", LineColour::Plain},
        {"text with | inside", LineColour::Plain},
        {" |indented", LineColour::Plain},
        {";| not a heading", LineColour::Plain},
        {"", LineColour::Plain},
    };
    // Streaming the line names the failing case.
    for (const auto& [line, want] : cases)
        EXPECT_EQ(sp::lineColour(line, "|"), want) << line;
    // An empty marker colours nothing, even a line that would otherwise be a quote.
    EXPECT_EQ(sp::lineColour("|quoted", ""), LineColour::Plain);
    EXPECT_EQ(sp::lineColour(">mail", ">"), LineColour::Quote);
}

}  // namespace
