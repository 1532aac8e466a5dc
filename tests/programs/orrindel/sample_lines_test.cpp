// Every sample line of the documents shipped in the program folder starts something on a fresh
// machine: run by the editor window's "実行" with the shipped program table, each line reaches a
// program beside the suite's programs or the desktop's opener (xdg-open, here a stand-in that is
// found but never run; the starter only records).

#include "tests/programs/orrindel/sample_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/play.h"
#include "lib/cmn/startup.h"
#include "lib/link/ap00_link.h"
#include "lib/link/program_file.h"
#include "platform/core/cp932.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "platform/process/command_line.h"
#include "platform/process/process_backend.h"
#include "platform/process/program_lookup.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/shipped_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor {
namespace {

class ShippedSamples : public ::testing::Test {
protected:
    void SetUp() override {
        lib::SetProgramFolders(globals_, platform::fromUtf8(shipped_.bin()));
        globals_.pathIni = globals_.dirIni + "Orrindel.ini";
        globals_.pathAlias = globals_.pathIni;
        globals_.pathProgram = globals_.dirIni + "zuProgram.ini";
        ASSERT_TRUE(platform::fileExists(globals_.pathProgram)) << "the program table is shipped";
        lib::LoadProgramTable(globals_.pathProgram, table_);
        const std::string opener = dir_.write("desktop/xdg-open", "#!/bin/sh\nexit 0\n");
        ASSERT_EQ(::chmod(opener.c_str(), 0755), 0);
    }
    // The file a started word runs: beside the programs, or the desktop's opener.
    std::string programOf(const std::string& word) const {
        return platform::findProgramIn(word, globals_.dirProgD, platform::fromUtf8(dir_.file("desktop")));
    }

    sorvane::testing::ShippedProgramFolder shipped_;
    sorvane::testing::TempDir dir_;
    sorvane::testing::ScopedCurrentFolder restoreFolder_;  // playing a line enters the program folder
    lib::AppGlobals globals_;
    lib::ProgramTable table_;
    platform::RecordingProcessBackend starter_;
    platform::ScopedProcessBackend useStarter_{starter_};
};

TEST_F(ShippedSamples, EverySampleLineOfTheShippedDocumentsStartsAProgramThatIsThere) {
    EXPECT_GT(table_.progCount, 0);
    EXPECT_GT(table_.progHtml, 0) << "URL lines have a program";
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped_.bin() + "/zust")) {
        platform::StringList document;
        document.LoadFromFile(platform::fromUtf8(entry.path().string()));
        const std::vector<std::string>& lines = document.lines();
        const LineSource source{static_cast<int>(lines.size()),
                                [&](int k) { return std::string_view(lines[static_cast<std::size_t>(k)]); }};
        PlayContext context;
        context.globals = &globals_;
        context.table = &table_;
        for (int k = 0; k < source.count; ++k) {
            const std::string& line = lines[static_cast<std::size_t>(k)];
            if (!testing::isSampleLine(line, table_, globals_)) continue;
            SCOPED_TRACE(entry.path().filename().string() + ": " + platform::toUtf8(line));
            ++samples;
            const std::size_t before = starter_.starts.size();
            EXPECT_TRUE(acPlayExe1(context, source, k).ran);
            ASSERT_EQ(starter_.starts.size(), before + 1);
            const std::vector<std::string>& argv = starter_.starts.back().argv;
            const std::string program = programOf(argv.front());
            EXPECT_FALSE(program.empty()) << platform::toUtf8(argv.front()) << " is not there";
            EXPECT_TRUE(lib::IsProgramFile(program)) << platform::toUtf8(program);
            // A file handed over is there too.
            for (std::size_t i = 1; i < argv.size(); ++i) {
                if (argv[i].starts_with("/")) {
                    EXPECT_TRUE(platform::fileExists(argv[i]) || platform::directoryExists(argv[i]))
                        << platform::toUtf8(argv[i]);
                }
            }
        }
    }
    // Orrindel's ReadMe shows a command, a URL, two files and a program; its sample document more.
    EXPECT_GE(samples, 7);
}

}  // namespace
}  // namespace sorvane::editor
