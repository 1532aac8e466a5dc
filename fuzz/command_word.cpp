// The command-line program word on arbitrary bytes: the line is split by the starter's rules, its
// program word found the Windows way, and the program it names looked for. Invariants:
//  - every word quoted and the words joined give the same words back (both quoting forms);
//  - the program word joins the first words of the plain split (an unquoted path with blanks)
//    and the other words are the plain split's last words; a joined word names a program;
//  - the classifier's program is only found at a path the word spells, and is a program file.

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/link/program_file.h"
#include "platform/core/cp932.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"

namespace sl = sorvane::lib;
namespace sp = sorvane::platform;

namespace {

// A program folder holding one program ("tool", a script) and one data file with the execute
// bit ("data").
const std::string& programFolder() {
    static const std::string path = [] {
        const std::string folder = fuzz_support::scratchFolder("word");
        for (const auto& [file, body] : {std::pair<const char*, const char*>{"tool", "#!/bin/sh\n"},
                                         std::pair<const char*, const char*>{"data", "plain text"}}) {
            fuzz_support::writeScratch(folder + file, body);
            ::chmod(sp::toUtf8(folder + file).c_str(), 0755);
        }
        return folder.substr(0, folder.size() - 1);
    }();
    return path;
}

std::string join(const std::vector<std::string>& words, bool onlyWhenNeeded) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) line += ' ';
        line += sp::quoteArgument(w, onlyWhenNeeded);
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = sp::splitCommandLine(line);
    FUZZ_CHECK(sp::splitCommandLine(join(words, false)) == words);
    FUZZ_CHECK(sp::splitCommandLine(join(words, true)) == words);

    const std::vector<std::string> program = sp::splitProgramLine(line, programFolder(), "");
    if (program != words) {
        FUZZ_CHECK(!program.empty() && program.size() < words.size());
        FUZZ_CHECK(std::equal(program.begin() + 1, program.end(),
                              words.end() - static_cast<std::ptrdiff_t>(program.size() - 1)));
        FUZZ_CHECK(!sp::findProgramIn(program.front(), programFolder(), "").empty());
    }

    const std::string found = sl::CommandLineProgram(line);
    if (!found.empty()) {
        const std::vector<std::string> plain = sp::splitProgramLine(line, "", "");
        FUZZ_CHECK(!plain.empty());
        const std::string& word = plain.front();
        FUZZ_CHECK(word.find('/') != std::string::npos || word.find('\\') != std::string::npos);
        FUZZ_CHECK(sl::IsProgramFile(found));
    }
    return 0;
}
