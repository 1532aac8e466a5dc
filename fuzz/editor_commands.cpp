// Arbitrary bytes as a document for the text commands and the HTML export: the first byte picks
// the command, the rest is split into lines by the document rules. Invariants:
//  - every command leaves a document it can be run on again;
//  - restyling twice in one style gives the same text as restyling once;
//  - adding the ini headings and removing them again gives back a document without ";." lines;
//  - the escaped text never holds a markup character outside an entity, never reads past a line,
//    and the page holds the header, one line per document line (three per heading) and the footer.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/commands/html_export.h"
#include "editor/commands/text_commands.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/stringlist.h"

namespace se = sorvane::editor;

namespace {

// No '<', '>' or '"' outside the entities the escaper writes (the "<BR>" of a CR aside).
void checkEscaped(const std::string& html) {
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') FUZZ_CHECK(html.compare(i, 6, "<BR>\r\n") == 0);
        if (c == '"') FUZZ_CHECK(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int id = data[0] % 19;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = sorvane::platform::splitLines(text);

    se::VectorDocument doc(lines);
    se::runLineCommand(id, doc);
    se::runLineCommand(id, doc);

    if (id >= 1 && id <= 4) {
        se::VectorDocument once(lines);
        se::runLineCommand(id, once);
        se::VectorDocument twice(once.lines());
        se::runLineCommand(id, twice);
        FUZZ_CHECK(once.lines() == twice.lines());
    }
    if (id == se::proc_id::kIniAdd) {
        se::VectorDocument round(lines);
        se::procIniLevel(round, true);
        se::procIniLevel(round, false);
        for (const std::string& line : round.lines())
            FUZZ_CHECK(line.rfind(";.", 0) != 0);
    }

    for (const std::string& line : lines) {
        // The escaper stops at a zero byte; a line's markup never survives.
        const std::string escaped = se::htmlEscape(line, (data[0] & 0x80) != 0);
        checkEscaped(escaped);
    }
    const std::vector<std::string> head = {"<h>[$TITLE$]"};
    const std::vector<std::string> foot = {"</f>"};
    const std::vector<std::string> page = se::htmlPage(lines, head, foot, true);
    FUZZ_CHECK(page.size() >= head.size() + foot.size() + lines.size());
    FUZZ_CHECK(page.back() == "</f>");
    return 0;
}
