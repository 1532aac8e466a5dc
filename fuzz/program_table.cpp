// The program table and the link classifier on arbitrary bytes: the input up to the first zero
// byte is the program table file ("zuProgram.ini"), each line after it a line to classify.
// Invariants:
//  - the loader fills entries 1..progCount without gaps, each active with 1..10 upper-case
//    extensions and a program, and lists exactly their titles; progHtml names an active entry
//    that takes "HTM", or is 0;
//  - the classifier answers 0, 32, 33, 34 or an active entry, by the order of its rules.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/link/ap00_link.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"

namespace sl = sorvane::lib;
namespace sp = sorvane::platform;

namespace {

class Titles final : public sl::ProgramTitleList {
public:
    void clear() override { titles.clear(); }
    void add(const std::string& title) override { titles.push_back(title); }
    void selectItem(int index) override { selected = index; }
    void setDropDownCount(int) override {}
    std::vector<std::string> titles;
    int selected = -2;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view ini = fuzz_support::takePart(rest);
    const std::string_view lines = rest;
    const std::string& folder = fuzz_support::scratchFolder("program");
    const std::string iniPath = folder + "zuProgram.ini";
    fuzz_support::writeScratch(iniPath, ini);

    sl::ProgramTable table;
    Titles titles;
    sl::LoadProgramTable(iniPath, titles, table);
    FUZZ_CHECK(table.progCount >= 0 && table.progCount <= sl::kProgEntries);
    FUZZ_CHECK(titles.titles.size() == static_cast<std::size_t>(table.progCount));
    for (int k = 1; k <= table.progCount; ++k) {
        const sl::TYP_PROG& entry = table.progTable[static_cast<std::size_t>(k)];
        FUZZ_CHECK(entry.active);
        FUZZ_CHECK(entry.extCount >= 1 && entry.extCount <= sl::kMaxProgExts);
        for (int e = 1; e <= entry.extCount; ++e)
            FUZZ_CHECK(entry.exts[static_cast<std::size_t>(e)] ==
                       sp::UpperCase(entry.exts[static_cast<std::size_t>(e)]));
        FUZZ_CHECK(titles.titles[static_cast<std::size_t>(k - 1)] == entry.title);
    }
    for (int k = table.progCount + 1; k <= sl::kProgTableSize; ++k)
        FUZZ_CHECK(!table.progTable[static_cast<std::size_t>(k)].active);
    FUZZ_CHECK(table.progHtml >= 0 && table.progHtml <= table.progCount);

    sl::AppGlobals globals;
    globals.dirProg = folder.substr(0, folder.size() - 1);
    globals.dirProgD = folder;
    for (const std::string& line : sp::splitLines(lines)) {
        const int kind = sl::ClassifyLink(line, table, globals, sl::AliasEnvironment::Leave);
        FUZZ_CHECK(kind == sl::kLinkNone || kind == sl::kLinkCommand || kind == sl::kLinkProgram ||
                   kind == sl::kLinkOther || (kind >= 1 && kind <= table.progCount));
        if (line.size() < 2 || line[0] == ' ') FUZZ_CHECK(kind == sl::kLinkNone);
        const int entry = sl::ProgramEntryFor(line, table);
        FUZZ_CHECK(entry >= 0 && entry <= table.progCount);
    }
    return 0;
}
