// Arbitrary bytes as the play lists of the launcher family, read by each program's rules.
//  - the input, split at zero bytes, becomes up to four lists (a.zlnk, b.lpag, c.lurl, d.lmp3)
//    in a scratch folder that also holds a picture, an MP3 file, a page and a folder with a list;
//    lines may name any of them, relatively or with "|" and "[CMD]";
//  - each program's reader starts at a.zlnk and at the folder, with small bounds.
// The bounds hold, every entry is of a kind the program takes, and only Vantrope runs commands.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "programs/launcher-parts/common/play_lists.h"

namespace lp = sorvane::launcherparts;
namespace sp = sorvane::platform;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The scratch folder, removed when the run ends.
struct Scratch {
    std::string path;
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

const char* scratchFolder() {
    static Scratch scratch;
    static const std::string folder = [] {
        char name[] = "/tmp/sorvane-fuzz-lists-XXXXXX";
        check(::mkdtemp(name) != nullptr);
        const std::string path = std::string(name) + "/";
        sp::writeFileBytes(path + "p.jpg", "");
        sp::writeFileBytes(path + "m.mp3", "");
        sp::writeFileBytes(path + "v.avi", "");
        sp::writeFileBytes(path + "h.html", "");
        check(sp::createDir(path + "f"));
        sp::writeFileBytes(path + "f/e.limg", "p.jpg\n../p.jpg\n" + path + "a.zlnk\n");
        check(::chdir(name) == 0);  // relative lines name the scratch files
        scratch.path = path;
        return path;
    }();
    return folder.c_str();
}

void readBy(const lp::ListRules& rules, bool mayRun, const std::string& folder) {
    const lp::ReadBounds bounds{48, 200, 64 * 1024};
    int commands = 0;
    lp::ReaderHooks hooks;
    hooks.expand = [](std::string_view text, sorvane::lib::AliasEnvironment) { return std::string(text); };
    hooks.runCommand = [&commands](const std::string&) { ++commands; };
    for (const bool fromFolder : {false, true}) {
        lp::PlayListReader reader(rules, hooks, bounds, {folder});
        if (fromFolder)
            reader.readFolder(folder, 10);
        else
            reader.readList(folder + "a.zlnk", 10);
        const lp::ReadResult& r = reader.result();
        check(r.opened <= bounds.maxOpened);
        check(r.pages.size() + r.mp3.size() + r.media.size() <= bounds.maxEntries);
        for (const std::string& page : r.pages)
            check((rules.urlPages && lp::IsWebAddress(page)) || rules.kindOf(page) == lp::EntryKind::Page);
        for (const std::string& mp3 : r.mp3)
            check(rules.kindOf(mp3) == lp::EntryKind::Mp3);
        for (const std::string& media : r.media)
            check(rules.kindOf(media) == lp::EntryKind::Media);
    }
    check(mayRun || commands == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = scratchFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const char* const kNames[] = {"a.zlnk", "b.lpag", "c.lurl", "d.lmp3"};
    std::size_t start = 0;
    for (const char* name : kNames) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        sp::writeFileBytes(folder + name, start <= input.size() ? input.substr(start, end - start) : "");
        start = end + 1;
    }
    for (const auto* rules : {&lp::FoliantRules(), &lp::LinkwellRules()}) {
        check(lp::ListLines(input, *rules).size() <= size);
        readBy(*rules, false, folder);
    }
    readBy(lp::VantropeRules(), true, folder);
    return 0;
}
