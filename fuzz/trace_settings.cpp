// The trace and log settings on arbitrary bytes: the input is the program's ini file with its
// [ZuJobCon] and [ZuTrack] sections; the file names it holds are put back to names in a private
// folder before the settings are read, so the fuzzer never writes elsewhere. The rest of the
// input drives the trace object. Invariants:
//  - the level limit lies in 0..19 whatever the file says, the depth never leaves 0..limit + 1;
//  - every line written is at most 255 bytes plus its line break;
//  - a switch that is not "ON" writes nothing.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "lib/cmn/zu_parts.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/stringlist.h"
#include "platform/fs/files.h"
#include "platform/settings/ini_file.h"

namespace sl = sorvane::lib;
namespace sp = sorvane::platform;

namespace {

// The scratch folder, made the current one (relative names stay in it).
const std::string& folder() {
    static const std::string path = [] {
        const std::string f = fuzz_support::scratchFolder("trace");
        if (::chdir(sp::toUtf8(f).c_str()) != 0) std::abort();
        return f;
    }();
    return path;
}

void checkLines(const std::string& file) {
    if (!sp::fileExists(file)) return;
    for (const std::string& line : sp::splitLines(sp::readFileBytes(file)))
        FUZZ_CHECK(line.size() <= sl::TZuPartsImpl::kMaxLine);
    sp::deleteFile(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view iniText = fuzz_support::takePart(rest);
    const std::string calls(rest);

    const std::string iniPath = folder() + "Prog.ini";
    fuzz_support::writeScratch(iniPath, iniText);
    const std::string log = folder() + "zilog.log";
    const std::string trace = folder() + "zitrack.log";
    try {
        sp::IniFile ini(iniPath);
        ini.writeString("ZuJobCon", "LogFileName", log);
        ini.writeString("ZuTrack", "TrackFileName", trace);
    } catch (const sp::IoError&) {
        return 0;  // a section name the writer cannot place: nothing to read safely
    }

    sl::TZuPartsImpl parts;
    FUZZ_CHECK(parts.Init(folder(), "Prog.ini"));
    FUZZ_CHECK(parts.levelHigh() >= 0 && parts.levelHigh() < sl::TZuPartsImpl::kStackSize);
    parts.Start("Prog.exe");
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const std::string text = calls.substr(i, 300);
        switch (static_cast<unsigned char>(calls[i]) % 5) {
            case 0:
                parts.Enter("B", text);
                break;
            case 1:
                parts.Exit();
                break;
            case 2:
                parts.Message(text.substr(0, 1), text, text);
                break;
            case 3:
                parts.Track(text);
                break;
            default:
                parts.Enter("O", text);
                break;
        }
        FUZZ_CHECK(parts.depth() >= 0 && parts.depth() <= parts.levelHigh() + 1);
    }
    parts.End();
    if (!parts.logging()) FUZZ_CHECK(!sp::fileExists(log));
    if (!parts.tracking()) FUZZ_CHECK(!sp::fileExists(trace));
    checkLines(log);
    checkLines(trace);
    return 0;
}
