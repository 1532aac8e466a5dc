// The switch parser on arbitrary bytes: the input is an argument list (arguments separated by
// zero bytes), its first argument also the switch asked for. Invariants:
//  - a value found is the rest of the first argument that begins with the switch (any case), and
//    that argument is what FindSwitch answers; the "except" forms never take an argument of the
//    longer switch;
//  - a number switch gives a number from the value or the default (never ends the program), and
//    the range form stays in its range; a bad value is reported once however often it is read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"

namespace sl = sorvane::lib;
namespace sp = sorvane::platform;

namespace {

bool beginsWith(const std::string& arg, const std::string& prefix) {
    return arg.size() >= prefix.size() && sp::SameText(arg.substr(0, prefix.size()), prefix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // n zero bytes separate n + 1 arguments.
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\0')) + 1);
    for (std::string& arg : args)
        arg = fuzz_support::takePart(rest);
    const std::string switchText = args.front().substr(0, 8);
    if (switchText.empty()) return 0;
    const std::string longer = switchText + "X";
    args.erase(args.begin());

    const std::string found = sl::FindSwitch(switchText, args);
    const std::string value = sl::SwitchValue(switchText, args);
    const std::string* first = nullptr;
    for (const std::string& a : args) {
        if (beginsWith(a, switchText)) {
            first = &a;
            break;
        }
    }
    FUZZ_CHECK(first ? found == *first && value == first->substr(switchText.size())
                     : found.empty() && value.empty());
    const std::string except = sl::FindSwitchExcept(switchText, longer, args);
    FUZZ_CHECK(except.empty() || (beginsWith(except, switchText) && !beginsWith(except, longer)));
    FUZZ_CHECK(sl::SwitchValueExcept(switchText, longer, args) ==
               (except.empty() ? std::string() : except.substr(switchText.size())));

    sl::ForgetReportedSwitches();  // each input is a run of its own
    int notices = 0;
    const sp::ScopedNoticeSink sink([&notices](const std::string&) { ++notices; });
    const int number = sl::SwitchInteger(switchText, -7, args);
    const std::optional<int> parsed = sl::ParseInteger(value);
    FUZZ_CHECK(number == (parsed ? *parsed : -7));
    const int ranged = sl::SwitchInteger(switchText, 5, sl::IntRange{0, 20}, args);
    FUZZ_CHECK((ranged >= 0 && ranged <= 20));
    (void)sl::SwitchInteger(switchText, 1, args);
    FUZZ_CHECK(notices <= 1);
    return 0;
}
