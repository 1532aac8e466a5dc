// The run lists, groups and links shipped in the program folder, as a new user finds them: every
// sample row starts something the program folder holds, on a file that exists and that the
// started program can show, and no row is offered twice.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lib/cmn/aliases.h"
#include "lib/cmn/ap00_cmn.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/process/command_line.h"
#include "platform/settings/ini_file.h"
#include "programs/quaymark/groups.h"
#include "programs/quaymark/launch.h"
#include "programs/quaymark/runlist.h"
#include "tests/support/shipped_folder.h"

namespace sorvane::quaymark {
namespace {

// The program folder as shipped, laid out once for this file's tests.
const std::string& shippedBin() {
    static const sorvane::testing::ShippedProgramFolder folder;
    return folder.bin();
}

lib::AppGlobals programFolder() {
    const std::string& bin = shippedBin();
    lib::AppGlobals globals;
    globals.dirProgD = bin + "/";
    globals.dirProg = bin;
    return globals;
}

std::vector<TYP_GROUP> shippedGroups() {
    const platform::IniFile ini(shippedBin() + "/ini/Quaymark.ini");
    return ReadGroups([&ini](const std::string& key,
                             const std::string& def) { return ini.readString("Quaymark", key, def); },
                      false, {});
}

// The words a row starts with its group's command in front, aliases expanded as the launcher does.
std::vector<std::string> startedWords(const TYP_GROUP& group, const RunRow& row,
                                      const lib::AppGlobals& globals) {
    const std::optional<RowCommand> command = RowCommandOf(row, true);
    if (!command) return {};
    return platform::splitCommandLine(lib::ExpandAliases(ComposeRowLine(group.Command, *command), globals));
}

TEST(ShippedSamples, EveryGroupStartsProgramsOfTheProgramFolderOnFilesTheyShow) {
    const std::string& bin = shippedBin();
    const lib::AppGlobals globals = programFolder();
    const std::vector<TYP_GROUP> groups = shippedGroups();
    ASSERT_EQ(groups.size(), 2u);
    for (const TYP_GROUP& group : groups) {
        SCOPED_TRACE(group.Head);
        std::vector<UnreadableList> unreadable;
        const std::vector<RunRow> rows =
            ReadGroupLists(bin + "/param", group.Head, RunListReading{}, unreadable);
        EXPECT_TRUE(unreadable.empty());
        std::set<std::string> seen;
        int started = 0;
        for (const RunRow& row : rows) {
            EXPECT_TRUE(seen.insert(row.title + "," + row.command).second) << "offered twice: " << row.title;
            const std::vector<std::string> words = startedWords(group, row, globals);
            if (words.empty()) continue;  // a heading
            ++started;
            SCOPED_TRACE(row.title);
            // The program: a file of the program folder (the suite's programs and their links).
            const std::string program =
                words[0].find('/') == std::string::npos ? bin + "/" + words[0] : words[0];
            EXPECT_TRUE(platform::fileExists(program)) << program;
            // Its argument: a file that exists, of a kind that program shows on its own.
            if (words.size() < 2) continue;
            EXPECT_TRUE(platform::fileExists(words[1])) << words[1];
            const std::string ext = platform::UpperCase(platform::ExtractFileExt(words[1]));
            const std::string name = platform::ExtractFileName(program);
            if (name == "Foliant") {
                EXPECT_TRUE(ext == ".PNG" || ext == ".JPG" || ext == ".LPAG") << words[1];
            } else if (name == "Linkwell") {
                EXPECT_EQ(ext, ".LURL");
            } else if (name == "Quirel") {
                EXPECT_TRUE(ext == ".ZURM" || ext == ".ZUST") << words[1];
            }
        }
        EXPECT_GT(started, 2);
    }
}

TEST(ShippedSamples, StartModeHasItsLinkAndItsListOfProgramsThatExist) {
    const std::string& bin = shippedBin();
    EXPECT_TRUE(platform::fileExists(bin + "/QuaymarkStart"));
    const lib::AppGlobals globals = programFolder();
    std::vector<RunRow> rows;
    ASSERT_TRUE(AppendRunListFile(bin + "/param/cmdStart.zcsv", RunListReading{true, false}, rows));
    int started = 0;
    for (const RunRow& row : rows) {
        const std::vector<std::string> words =
            platform::splitCommandLine(lib::ExpandAliases(row.command, globals));
        if (words.empty()) continue;
        ++started;
        const std::string program = words[0].find('/') == std::string::npos ? bin + "/" + words[0] : words[0];
        EXPECT_TRUE(platform::fileExists(program)) << row.title << ": " << program;
        for (std::size_t i = 1; i < words.size(); ++i)
            EXPECT_TRUE(platform::fileExists(words[i])) << row.title << ": " << words[i];
    }
    EXPECT_GT(started, 2);
}

}  // namespace
}  // namespace sorvane::quaymark
