/*
 * Checks the command-line switch lookups and the screen and platform tables. FindSwitch returns
 * the first argument, argument 0 included, that begins with the switch text regardless of case,
 * and SwitchValue returns what follows that prefix. The Except forms pass over arguments that
 * begin with a longer switch. The forms without a list read the arguments given to
 * platform::initProgram.
 */
#include "lib/cmn/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/cmn/ap00_cmn.h"
#include "platform/fs/program.h"

namespace sorvane::lib {
namespace {

using Args = std::vector<std::string>;

TEST(Switches, MatchByPrefixWithoutCaseFirstArgumentWins) {
    const Args args{"/opt/suite/Calmira", "-DirZipC:/z", "-Dir/home/u/books", "-INIother.ini", "-Edit"};
    struct Case {
        std::string switchText;
        std::string found;
        std::string value;
    };
    const Case cases[] = {
        {"-Dir", "-DirZipC:/z", "ZipC:/z"},  // the first argument that begins with the switch wins
        {"-DirZip", "-DirZipC:/z", "C:/z"},
        {"-Ini", "-INIother.ini", "other.ini"},  // upper and lower case alike
        {"-ini", "-INIother.ini", "other.ini"},
        {"-Edit", "-Edit", ""},                            // exactly the switch: found, empty value
        {"-Title", "", ""},                                // missing: both empty
        {"/opt", "/opt/suite/Calmira", "/suite/Calmira"},  // argument 0 takes part
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindSwitch(c.switchText, args), c.found) << c.switchText;
        EXPECT_EQ(SwitchValue(c.switchText, args), c.value) << c.switchText;
    }
    // An empty list finds nothing rather than failing.
    EXPECT_EQ(FindSwitch("-Dir", Args{}), "");
}

TEST(Switches, ExceptFormPassesOverTheLongerSwitch) {
    struct Case {
        Args args;
        std::string switchText;
        std::string longer;
        std::string found;
        std::string value;
    };
    // The longer switch is also matched without case, so "-iniexpandON" is passed over and, with
    // nothing else left, both results are empty. An empty longer switch makes the Except form act
    // like the plain one.
    const Case cases[] = {
        {{"p", "-IniExpandON", "-Inimy.ini"}, "-Ini", "-IniExpand", "-Inimy.ini", "my.ini"},
        {{"p", "-iniexpandON"}, "-Ini", "-IniExpand", "", ""},
        {{"p", "-Editorgedit", "-Edit"}, "-Edit", "-Editor", "-Edit", ""},
        {{"p", "-UrlZiphttp://h/z", "-Urlhttp://h/a"}, "-Url", "-UrlZip", "-Urlhttp://h/a", "http://h/a"},
        {{"p", "-Urlhttp://h/a"}, "-Url", "", "-Urlhttp://h/a", "http://h/a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindSwitchExcept(c.switchText, c.longer, c.args), c.found) << c.switchText;
        EXPECT_EQ(SwitchValueExcept(c.switchText, c.longer, c.args), c.value) << c.switchText;
    }
    // The plain form takes the longer switch's argument.
    EXPECT_EQ(SwitchValue("-Ini", Args{"p", "-IniExpandON", "-Inimy.ini"}), "ExpandON");
}

TEST(Switches, ProgramFormsReadTheProgramsArguments) {
    std::string a0 = "/opt/suite/Quaymark", a1 = "-IniExpandON", a2 = "-iniother.ini";
    char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
    // initProgram sets the process-wide argument list that the forms without a list read.
    platform::initProgram(3, argv);
    EXPECT_EQ(FindSwitch("-Ini"), "-IniExpandON");
    EXPECT_EQ(SwitchValue("-IniExpand"), "ON");
    EXPECT_EQ(FindSwitchExcept("-Ini", "-IniExpand"), "-iniother.ini");
    EXPECT_EQ(SwitchValueExcept("-Ini", "-IniExpand"), "other.ini");
}

TEST(Globals, SizeClassFollowsTheScreenHeight) {
    struct Case {
        int height;
        int sizeClass;
    };
    // In these samples the class falls with the height, from 9 at 1440 and above to 1 at 480.
    // Heights under 480, down to 0, give class 3, the same as 768.
    const Case cases[] = {{2160, 9}, {1440, 9}, {1439, 8}, {1344, 8}, {1200, 7},
                          {1199, 6}, {1024, 6}, {960, 5},  {864, 4},  {768, 3},
                          {767, 2},  {600, 2},  {480, 1},  {479, 3},  {0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeClass(c.height), c.sizeClass) << c.height;
}

TEST(Globals, CharHeightFollowsTheSizeClass) {
    // Class 0 and class 10 both give 13, as does -1 below.
    const int heights[] = {13, 11, 12, 13, 15, 16, 17, 20, 22, 24, 13};  // classes 0 to 10
    for (int scType = 0; scType <= 10; ++scType)
        EXPECT_EQ(CharHeightOf(scType), heights[scType]) << scType;
    EXPECT_EQ(CharHeightOf(-1), 13);
}

TEST(Globals, OsPlatformByThePlatformIdentifier) {
    // Identifiers 0, 1 and 2 map to families 3, 4 and 5; anything else, including 3 and negative
    // values, gives 0.
    const int families[][2] = {{0, 3}, {1, 4}, {2, 5}, {3, 0}, {-1, 0}, {99, 0}};
    for (const auto& [id, family] : families)
        EXPECT_EQ(OsPlatformOf(id), family) << id;
    EXPECT_EQ(OsPlatform(), 5);  // this system counts as the NT family
}

}  // namespace
}  // namespace sorvane::lib
