#include "lib/cmn/dropped_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::lib {
namespace {

using sorvane::testing::TempDir;
using Words = std::vector<std::string>;

class DroppedFile : public ::testing::Test {
protected:
    DroppedFile() {
        globals_.dirProgD = bin_;
        globals_.dirProg = bin_.substr(0, bin_.size() - 1);
        addEntry(1, "TXT", "viewer --read");
        addEntry(2, "ZIP,DIR", "[$PROGDIR$]/unpacker");
        program_ = dir_.write("bin/tool", "#!/bin/sh\n");
        ::chmod(program_.c_str(), 0755);
        otherProgram_ = dir_.write("elsewhere/my tool", "#!/bin/sh\n");
        ::chmod(otherProgram_.c_str(), 0755);
    }
    void addEntry(int n, const std::string& exts, const std::string& prog) {
        TYP_PROG& entry = table_.progTable[static_cast<std::size_t>(n)];
        entry.active = true;
        entry.extCount = 0;
        std::size_t start = 0;
        while (start <= exts.size()) {
            const std::size_t comma = std::min(exts.find(',', start), exts.size());
            entry.exts[static_cast<std::size_t>(++entry.extCount)] = exts.substr(start, comma - start);
            start = comma + 1;
        }
        entry.prog = prog;
        table_.progCount = n;
    }

    std::optional<Words> argvOf(const std::string& path, bool nameOnly) const {
        const std::optional<DroppedFileStart> start = DroppedFileCommand(path, nameOnly, table_, globals_);
        if (!start) return std::nullopt;
        return start->argv;
    }

    TempDir dir_;
    std::string bin_ = dir_.mkdir("bin");
    sorvane::testing::ScopedCurrentFolder restoreFolder_;
    AppGlobals globals_;
    ProgramTable table_;
    std::string program_;
    std::string otherProgram_;
};

TEST_F(DroppedFile, PathIsOneArgumentNeverExpandedNorRunAsCommand) {
    const std::string folder = dir_.mkdir("a folder");
    struct Case {
        std::string path;
        bool shift;
        std::optional<Words> argv;
    };
    const std::vector<Case> cases = {
        // Blanks, quotes and alias tokens in a path stay as they are, in one argument.
        {"/data/my \"notes\" [$PROGDIR$].txt", false,
         Words{"viewer", "--read", "/data/my \"notes\" [$PROGDIR$].txt"}},
        // With Shift only the file-name part is passed.
        {"/data/sub dir/report.TXT", true, Words{"viewer", "--read", "report.TXT"}},
        // A name that looks like a command line is still a file.
        {"/data/[CMD] rm -rf x.txt", true, Words{"viewer", "--read", "[CMD] rm -rf x.txt"}},
        {"/data/[CMD] touch gone", true, std::nullopt},
        {"/data/|[CMD] touch gone", true, std::nullopt},
        // A bare name beginning with "-" is no option of the program.
        {"/data/-n.txt", true, Words{"viewer", "--read", "./-n.txt"}},
        // The table's program line is expanded; a folder goes to the "DIR" entry.
        {"/data/a.zip", false, Words{bin_ + "unpacker", "/data/a.zip"}},
        {folder, false, Words{bin_ + "unpacker", folder}},
        // A program file starts itself; with Shift, the program folder's file of that name.
        {otherProgram_, false, Words{otherProgram_}},
        {"/anywhere/tool", true, Words{program_}},
        {otherProgram_, true, std::nullopt},
        // Nothing for unknown kinds, one-character names and names beginning with a blank.
        {"/data/picture.png", false, std::nullopt},
        {"/data/x", true, std::nullopt},
        {"/data/ a.txt", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.shift ? " (Shift)" : ""));
        EXPECT_EQ(argvOf(c.path, c.shift), c.argv);
    }
}

TEST_F(DroppedFile, StartsInTheProgramFolderAndReportsAFailure) {
    platform::RecordingProcessBackend starter;
    const platform::ScopedProcessBackend scoped(starter);
    const std::optional<DroppedFileStart> start =
        DroppedFileCommand("/data/a b.txt", false, table_, globals_);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->traced, "viewer --read /data/a b.txt");
    EXPECT_TRUE(StartDroppedFile(*start, globals_).ok);
    ASSERT_EQ(starter.starts.size(), 1u);
    EXPECT_EQ(starter.starts[0].argv, (Words{"viewer", "--read", "/data/a b.txt"}));
    EXPECT_EQ(starter.starts[0].workFolder, globals_.dirProg);
    EXPECT_EQ(platform::currentFolder(), globals_.dirProg);

    starter.respond = [](const platform::RecordedStart&) { return platform::StartResult::failure("no"); };
    EXPECT_FALSE(StartDroppedFile(*start, globals_).ok);
}

}  // namespace
}  // namespace sorvane::lib
