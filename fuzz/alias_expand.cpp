// Alias expansion on arbitrary bytes: the input up to the first zero byte is the alias file
// ("zuAlias.ini"), the rest the text to expand. Invariants:
//  - the expansion ends, and grows the text no further than the cap (beyond what the program
//    folder and ini tokens put in);
//  - with the environment left out, the result does not depend on it: the same text expands
//    alike under two different environments (a secret in the text itself may come back, so the
//    check cannot look for the secret in the result);
//  - a text without "[$" comes back as it was.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "lib/cmn/aliases.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sl = sorvane::lib;
namespace sp = sorvane::platform;

namespace {

void setEnvironment(const char* value) {
    for (const char* name : {"HOME", "PATH", "USERNAME", "USER", "TMPDIR"})
        ::setenv(name, value, 1);
}

const std::string& aliasFile() {
    static const std::string path = fuzz_support::scratchFolder("alias") + "zuAlias.ini";
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view ini = fuzz_support::takePart(rest);
    const std::string text(rest);
    fuzz_support::writeScratch(aliasFile(), ini);
    sl::AppGlobals globals;
    globals.dirProg = "/opt/prog";
    globals.pathIni = "/opt/prog/ini/Prog.ini";
    globals.pathAlias = aliasFile();

    setEnvironment("/Zq7/first/environment");
    const std::string out = sl::ExpandAliases(text, globals, sl::AliasEnvironment::Leave);
    setEnvironment("/Wx4/second/environment");
    FUZZ_CHECK(sl::ExpandAliases(text, globals, sl::AliasEnvironment::Leave) == out);
    std::string fixed = sp::StringReplaceAll(text, "[$PROGDIR$]", globals.dirProg);
    fixed = sp::StringReplaceAll(fixed, "[$INIFILE$]", globals.pathIni);
    FUZZ_CHECK(out.size() <= std::max(fixed.size(), sl::kMaxExpandedBytes));
    if (text.find("[$") == std::string::npos) FUZZ_CHECK(out == text);
    return 0;
}
