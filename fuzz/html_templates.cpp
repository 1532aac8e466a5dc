// The HTML export with its templates from arbitrary bytes: the input holds the header template,
// the footer template and the document, separated by zero bytes. Invariants:
//  - the page is the header (each "[$TITLE$]" replaced by the escaped title), the document's part
//    and the footer, in that order and each whole;
//  - a header line without "[$TITLE$]" is copied as it is;
//  - the document's part holds no markup of the document: every '<' it has is one the export
//    writes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/commands/html_export.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/stringlist.h"

namespace se = sorvane::editor;
namespace sp = sorvane::platform;

namespace {

bool isExportTag(const std::string& text, std::size_t at) {
    static const char* const kTags[] = {"<p>", "</p>", "<br>", "<BR>", "<h", "</h"};
    for (const char* tag : kTags) {
        if (text.compare(at, std::char_traits<char>::length(tag), tag) == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool twoSpace = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> head = sp::splitLines(fuzz_support::takePart(rest));
    const std::vector<std::string> foot = sp::splitLines(fuzz_support::takePart(rest));
    const std::vector<std::string> lines = sp::splitLines(rest);

    const std::vector<std::string> page = se::htmlPage(lines, head, foot, twoSpace);
    FUZZ_CHECK(page.size() >= head.size() + foot.size() + lines.size());
    for (std::size_t i = 0; i < head.size(); ++i) {
        if (head[i].find(se::kHtmlTitleMark) == std::string::npos) FUZZ_CHECK(page[i] == head[i]);
    }
    for (std::size_t i = 0; i < foot.size(); ++i)
        FUZZ_CHECK(page[page.size() - foot.size() + i] == foot[i]);
    for (std::size_t i = head.size(); i < page.size() - foot.size(); ++i) {
        const std::string& line = page[i];
        for (std::size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1))
            FUZZ_CHECK(isExportTag(line, at));
    }
    return 0;
}
