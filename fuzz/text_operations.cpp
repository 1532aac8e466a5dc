// Tessaly's text operations on arbitrary bytes: the first byte picks the operation, the bytes up
// to the first line feed are the argument box's text, the rest the name list. Invariants:
//  - an operation keeps the number of names;
//  - a name gets the text in front (0), behind (1, names that are not empty), or becomes it (2);
//  - numbering (3) puts digits in front, never more than the capped width allows; a width that is
//    no number, or wider than the cap, raises before anything changes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/errors.h"
#include "platform/core/stringlist.h"
#include "programs/tessaly/rename_core.h"

namespace st = sorvane::tessaly;
namespace sp = sorvane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int index = data[0] % 5;  // 4 is no entry of the list
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t cut = rest.find('\n');
    const std::string_view argument = rest.substr(0, cut);
    const std::vector<std::string> names =
        cut == std::string_view::npos ? std::vector<std::string>{} : sp::splitLines(rest.substr(cut + 1));

    std::vector<std::string> after;
    try {
        after = st::applyTextOperation(index, names, argument);
    } catch (const sp::ConversionError&) {
        FUZZ_CHECK(index == 3);
        return 0;
    } catch (const sp::ComponentError&) {
        FUZZ_CHECK(index == 3);
        return 0;
    }
    FUZZ_CHECK(after.size() == names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& before = names[i];
        const std::string& now = after[i];
        switch (index) {
            case 0:
                FUZZ_CHECK(now == std::string(argument) + before);
                break;
            case 1:
                FUZZ_CHECK(before.empty() || argument.empty() ? now == before
                                                              : now == before + std::string(argument));
                break;
            case 2:
                FUZZ_CHECK(now == argument);
                break;
            case 3: {
                FUZZ_CHECK(now.size() > before.size() &&
                           now.compare(now.size() - before.size(), before.size(), before) == 0);
                const std::size_t digits = now.size() - before.size();
                FUZZ_CHECK(digits <= static_cast<std::size_t>(st::kMaxNumberWidth) + 10);
                for (std::size_t k = 0; k < digits; ++k)
                    FUZZ_CHECK(now[k] >= '0' && now[k] <= '9');
                break;
            }
            default:
                FUZZ_CHECK(now == before);
                break;
        }
    }
    return 0;
}
