// Command lines as documents, lists and timer files give them: the Windows splitting, the quoting
// that gives a word back whole, and the reading that joins an unquoted program path with blanks.
//  - every word quoted alone splits back to itself;
//  - the joined reading is the plain split, or starts with the line's own first bytes and is no
//    longer than the longest path.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"

namespace sp = sorvane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One line of a file (a line break ends it there).
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find_first_of("\r\n"));

    const std::vector<std::string> words = sp::splitCommandLine(line);
    for (const std::string& word : words) {
        FUZZ_CHECK(sp::splitCommandLine(sp::quoteArgument(word)) == std::vector<std::string>{word});
        FUZZ_CHECK(sp::splitCommandLine(sp::quoteArgument(word, true)) == std::vector<std::string>{word});
    }

    // No program folder and no PATH: only paths are looked up.
    const std::vector<std::string> read = sp::splitProgramLine(line, "", "");
    if (read != words) {
        FUZZ_CHECK(!read.empty() && read.front().size() <= 4096);
        const std::size_t begin = line.find_first_not_of(" \t");
        FUZZ_CHECK(begin != std::string::npos && line.compare(begin, read.front().size(), read.front()) == 0);
    }
    return 0;
}
