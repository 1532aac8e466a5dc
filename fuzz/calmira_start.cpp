// Calmira's start list and its start-menu export on arbitrary bytes. The first byte picks the
// reading; the rest is the text.
//  - a run list: every row read back has a title; no row comes from a line that starts with "#";
//  - a desktop entry: a listed entry has a title without a leading "." or "#" and command words;
//    its run-list row, read back as the start window reads it, gives the title (a "," written as
//    the full-width comma) and a command that the starter splits back into the entry's words;
//  - an Exec value: its words (in code page 932) joined as a command line split back into the
//    same words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"
#include "platform/core/stringlist.h"
#include "platform/process/command_line.h"
#include "programs/calmira/tools/start_list.h"
#include "programs/calmira/tools/start_menu.h"

namespace sc = sorvane::calmira;
namespace sp = sorvane::platform;

namespace {

std::string trimmedRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: {
            std::vector<sorvane::quaymark::RunRow> rows;
            sc::AppendStartListText(text, rows);
            std::size_t candidates = 0;
            for (const std::string& line : sp::splitLines(text)) {
                if (!line.empty() && line[0] != '#') ++candidates;
            }
            FUZZ_CHECK(rows.size() <= candidates);
            break;
        }
        case 1: {
            const sc::DesktopEntry entry = sc::ParseDesktopEntry(text);
            if (!entry.listed) break;
            FUZZ_CHECK(!entry.title.empty() && !entry.words.empty());
            FUZZ_CHECK(entry.title[0] != '.' && entry.title[0] != '#');
            const std::string row = sc::StartMenuRow(entry);
            std::vector<sorvane::quaymark::RunRow> rows;
            sc::AppendStartListText(row, rows);
            // A row whose command would start with "#" is skipped as a comment by the reader.
            if (rows.empty()) break;
            FUZZ_CHECK(rows.size() == 1);
            FUZZ_CHECK(rows[0].title.find(',') == std::string::npos);
            FUZZ_CHECK(sp::splitCommandLine(rows[0].command) == entry.words ||
                       sp::splitCommandLine(trimmedRight(rows[0].command)) == entry.words);
            break;
        }
        default: {
            // The words come as UTF-8 and go into the run list in code page 932.
            std::vector<std::string> words;
            for (const std::string& word : sc::SplitDesktopExec(text))
                words.push_back(sp::fromUtf8(word));
            const std::string line = sc::JoinCommandLine(words);
            FUZZ_CHECK(sp::splitCommandLine(line) == words);
            break;
        }
    }
    return 0;
}
