// The check of a field written into a line of a list or an ini file, and its visible form.

#include "platform/core/list_field.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/cp932.h"

namespace sorvane::platform {
namespace {

TEST(ListField, ControlCharactersAndTheirVisibleForm) {
    const struct {
        std::string field;
        bool control;
        std::string visible;
    } cases[] = {
        {"plain name, with blanks", false, "plain name, with blanks"},
        {"", false, ""},
        // Double-byte characters with a trail byte of "\" (0x5C) or 0x80 ("ム").
        {ansi("表ソ"), false, ansi("表ソ")},
        {"\x83\x80", false, "\x83\x80"},
        {"x\nInjected", true, "x\\nInjected"},
        {"a\r\nb", true, "a\\r\\nb"},
        {"tab\tbed", true, "tab\\tbed"},
        {"form\ffeed", true, "form\\ffeed"},
        {std::string("nul\0end", 7), true, "nul\\x00end"},
        {"esc\x1b", true, "esc\\x1B"},
        {"del\x7f", true, "del\\x7F"},
        {"unit\x1f", true, "unit\\x1F"},
        {"blank ", false, "blank "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(holdsControlCharacter(c.field), c.control) << visibleControlCharacters(c.field);
        EXPECT_EQ(visibleControlCharacters(c.field), c.visible);
    }
}

}  // namespace
}  // namespace sorvane::platform
