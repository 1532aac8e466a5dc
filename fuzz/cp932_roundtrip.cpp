// Arbitrary bytes through every conversion of the code page 932 core.
//  - as a UTF-8 name: fromUtf8 then toUtf8 gives the bytes back, also by way of a widget;
//  - as code page 932 text: after one trip through a widget the text is stable, shown as a name
//    (pairs decoded) or as document text (each user-defined character itself);
//  - as typed text (UTF-8 of a name, pairs decoded): a document takes it without a pair, one geta
//    mark for each character it replaced;
//  - the byte helpers never report a position inside a double-byte character.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"

namespace sp = sorvane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string name = sp::fromUtf8(bytes);
    FUZZ_CHECK(sp::toUtf8(name) == bytes);
    bool lossy = false;
    const std::string viaWidget = sp::fromQString(sp::toQString(name), &lossy);
    FUZZ_CHECK(viaWidget == name);
    FUZZ_CHECK(sp::toUtf8(viaWidget) == bytes);

    // A stray lead byte may join the bytes written for the next character when those differ
    // from the original ones (a user-defined character saved as a pair), so stability is only
    // promised for text without stray bytes.
    const QString shown = sp::toQString(bytes);
    const std::string saved = sp::fromQString(shown);
    const bool hasStray = std::any_of(shown.begin(), shown.end(),
                                      [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
    if (!hasStray) {
        FUZZ_CHECK(sp::toQString(saved) == shown);
        FUZZ_CHECK(sp::fromQString(sp::toQString(saved)) == saved);
    }
    // Document text: each user-defined character is itself, and one trip makes the text stable.
    const QString text = sp::toQStringText(bytes);
    const bool textHasStray = std::any_of(
        text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
    if (!textHasStray) {
        const std::string written = sp::fromQStringBestFit(text);
        FUZZ_CHECK(sp::fromQStringBestFit(sp::toQStringText(written)) == written);
    }
    // Typed text as a document takes it: nothing left that needs a pair, and what was replaced is
    // named once each.
    std::u32string replaced;
    const QString typed = sp::toQString(name);
    const QString entered = sp::toDocumentText(typed, &replaced);
    bool pairs = true;
    sp::fromQStringBestFit(entered, &pairs);
    FUZZ_CHECK(!pairs);
    FUZZ_CHECK(entered.size() <= typed.size());
    std::u32string distinct = replaced;
    std::sort(distinct.begin(), distinct.end());
    FUZZ_CHECK(std::unique(distinct.begin(), distinct.end()) == distinct.end());
    FUZZ_CHECK(replaced.empty() == (entered == typed));
    sp::toConsole(bytes);

    const std::size_t cut = size / 2;
    const std::string prefix = sp::cutBytes(bytes, cut);
    FUZZ_CHECK(prefix.size() <= cut && bytes.compare(0, prefix.size(), prefix) == 0);
    FUZZ_CHECK(prefix.size() + 1 >= cut || size <= cut);
    FUZZ_CHECK(prefix.size() == bytes.size() || !sp::isTrailByteAt(bytes, prefix.size()));
    if (size > 2) {
        const std::string_view part(bytes.data() + size - 2, 1);
        const std::size_t found = sp::findChars(bytes, part);
        FUZZ_CHECK(found == std::string_view::npos || !sp::isTrailByteAt(bytes, found));
        FUZZ_CHECK(found == std::string_view::npos || sp::findBytes(bytes, part) <= found);
    }
    FUZZ_CHECK(sp::charCount(bytes) <= size);
    return 0;
}
