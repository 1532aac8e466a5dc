/*
 * Tests getEnv, which first tries the exact variable name and then one that differs only in case,
 * returns the value converted to code page 932, and maps some Windows names onto POSIX ones.
 * ScopedEnv sets a variable, or removes it when given nullopt, for the scope of the test.
 */
#include "platform/fs/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/cp932.h"
#include "tests/support/scoped_env.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::ScopedEnv;

TEST(Environment, ExactNameThenWithoutCase) {
    ScopedEnv mixed("SorvaneMixed", "値");
    ScopedEnv upper("SORVANE_TWICE", "upper");
    ScopedEnv lower("sorvane_twice", "lower");
    // Bytes that are not valid UTF-8 must still come back unchanged after toUtf8 reverses the
    // conversion.
    ScopedEnv odd("SORVANE_ODD", "caf\xc3\xa9 \xff");
    EXPECT_EQ(getEnv("SorvaneMixed"), ansi("値")) << "values come as code page 932";
    EXPECT_EQ(getEnv("SORVANEMIXED"), ansi("値"));
    EXPECT_EQ(getEnv("sorvane_twice"), "lower") << "the exact name comes first";
    EXPECT_EQ(getEnv("SORVANE_TWICE"), "upper");
    EXPECT_EQ(toUtf8(getEnv("sorvane_odd")), "caf\xc3\xa9 \xff") << "what code page 932 lacks survives";
    EXPECT_EQ(getEnv("SORVANE_UNSET_NAME"), "");
    EXPECT_EQ(getEnv(""), "");
    // A name containing "=" matches nothing, even though its prefix is a set variable.
    EXPECT_EQ(getEnv("SorvaneMixed=x"), "");
}

// TEMP and tmp read TMPDIR without its trailing slash, and USERNAME reads USER. Names with no
// mapping read empty, even APPDATA, which is set.
TEST(Environment, WindowsNamesAreMapped) {
    ScopedEnv tmpdir("TMPDIR", "/var/tmp/");
    ScopedEnv temp("TEMP", "/ignored");
    ScopedEnv user("USER", "hanako");
    ScopedEnv appdata("APPDATA", "/ignored");
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"TEMP", "/var/tmp"}, {"tmp", "/var/tmp"}, {"USERNAME", "hanako"}, {"windir", ""},
        {"WINDIR", ""},       {"SystemDrive", ""}, {"USERPROFILE", ""},    {"APPDATA", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getEnv(c.name), c.value) << c.name;

    ScopedEnv noTmpdir("TMPDIR", std::nullopt);
    // With TMPDIR removed, TEMP falls back to /tmp.
    EXPECT_EQ(getEnv("TEMP"), "/tmp") << "never empty";
}

}  // namespace
}  // namespace sorvane::platform
