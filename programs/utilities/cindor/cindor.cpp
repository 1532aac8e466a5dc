#include "programs/utilities/cindor/cindor.h"

#include <cstring>

#include "lib/cmn/switches.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/common/folder_listing.h"

namespace sorvane::cindor {

namespace {

using utilities::Entry;
using utilities::EntryKind;
using utilities::EntryStat;
using utilities::FolderListing;

constexpr char kTimeFormat[] = "yyyy-mm-dd hh:nn:ss";

char upperAscii(char c) noexcept {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string timeText(const EntryStat& st) {
    return platform::FormatDateTime(kTimeFormat, platform::FileTimeToDateTime(st.mtime, st.mtimeNs));
}

struct Options {
    std::string text;
    int limit = kDefaultLimit;
    bool folders = false;  // "-D"
    bool times = false;    // "-T"
    std::string folder;    // full path
};

// Exactly the switch, in any case, as the first argument that starts with it.
bool flag(std::string_view switchText, const std::vector<std::string>& args) {
    return platform::SameText(lib::FindSwitch(switchText, args), switchText);
}

// The search below one folder, writing one line per hit.
class Search final {
public:
    Search(const Options& options, utilities::TextOut& out)
        : options_(options), matcher_(options.text), out_(out) {}

    // fileSearch(folder, text, depth, limit)
    void fileSearch(FolderListing& folder, int depth) {
        for (Entry entry; folder.next(entry);) {
            if (entry.kind != EntryKind::Folder) {
                if (!matcher_.matches(entry.view())) continue;
                if (options_.times) {
                    const EntryStat st = folder.stat(entry).value_or(EntryStat{});
                    out_.write(sizeText(st.size));
                    out_.put(' ');
                    out_.write(timeText(st));
                    out_.put(' ');
                }
                writePath(folder, entry);
            } else if (depth < options_.limit) {
                if (options_.folders && matcher_.matches(entry.view())) {
                    const EntryStat st = folder.stat(entry).value_or(EntryStat{});
                    out_.write("        dir ");
                    out_.write(timeText(st));
                    out_.put(' ');
                    writePath(folder, entry);
                }
                FolderListing child(folder, entry);
                fileSearch(child, depth + 1);
            }
        }
    }

private:
    void writePath(const FolderListing& folder, const Entry& entry) {
        out_.write(folder.path());
        out_.put('/');
        out_.write(entry.view());
        out_.put('\n');
    }

    const Options& options_;
    NameMatcher matcher_;
    utilities::TextOut& out_;
};

void writeUsage(utilities::Console& console) {
    console.out.line(utilities::message(console, "Cindor.exe name -options dir を指定してください"));
    console.out.line("Option is as follows,");
    console.out.line(" -D : display directory too.");
    console.out.line(" -L : search level.");
    console.out.line(" -T : show time stamp.");
}

}  // namespace

NameMatcher::NameMatcher(std::string_view text) : upper_(text) {
    for (char& c : upper_)
        c = upperAscii(c);
}

bool NameMatcher::matches(std::string_view name) const noexcept {
    if (upper_.size() > name.size()) return false;
    if (upper_.empty()) return true;
    // Names hold at most 255 bytes here; a longer one is compared in pieces of the same size.
    char folded[512];
    if (name.size() <= sizeof folded) {
        for (std::size_t i = 0; i < name.size(); ++i)
            folded[i] = upperAscii(name[i]);
        return ::memmem(folded, name.size(), upper_.data(), upper_.size()) != nullptr;
    }
    std::string longName(name);
    for (char& c : longName)
        c = upperAscii(c);
    return longName.find(upper_) != std::string::npos;
}

std::string sizeText(std::int64_t size) {
    return utilities::widthText(15, size);
}

int run(const std::vector<std::string>& args, utilities::Console& console) {
    const int paramCount = static_cast<int>(args.size()) - 1;
    if (paramCount < 1 || args[1].empty()) {
        writeUsage(console);
        return console.out.flush() ? 0 : 1;
    }

    Options options;
    options.text = args[1];
    int optionCount = 0;
    try {
        std::string level = lib::SwitchValue("-Level", args);
        if (level.empty()) level = lib::SwitchValue("-L", args);
        if (!level.empty()) {
            options.limit = utilities::toNumber(level);
            optionCount = 1;
        }
    } catch (const platform::ConversionError& e) {
        console.err.line(utilities::consoleText(console, e.message()));
        return 1;
    }
    if (flag("-D", args)) {
        options.folders = true;
        ++optionCount;
    }
    if (flag("-T", args)) {
        options.times = true;
        ++optionCount;
    }

    if (paramCount < optionCount + 2) {
        options.folder = utilities::fullPath("");
    } else {
        const std::string& given = args[optionCount + 2];
        if (!utilities::folderExists(given)) {
            console.err.line(utilities::message(console, "Cindor.exe 正しいPATHを指定してください"));
            return 1;
        }
        options.folder = utilities::fullPath(given);
    }

    utilities::ListingWalk walk;
    FolderListing root(walk, options.folder);
    Search search(options, console.out);
    search.fileSearch(root, 1);
    return console.out.flush() ? 0 : 1;
}

}  // namespace sorvane::cindor
