#include "programs/utilities/dunmere/dunmere.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "lib/cmn/switches.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/common/folder_listing.h"

namespace sorvane::dunmere {

namespace {

using utilities::Entry;
using utilities::EntryKind;
using utilities::FolderListing;

struct Options {
    Mode mode = Mode::Bytes;
    std::int64_t level = kDefaultLevel;  // L: a folder's line is written when its depth is at most L + 1
    int optionCount = 0;
    std::string folder;  // full path
};

// The sums below one folder, writing the folder lines.
class Usage final {
public:
    Usage(const Options& options, utilities::TextOut& out) : options_(options), out_(out) {}

    // dirSize of the start folder (depth 1). Its subfolders are summed side by side, each into a
    // text of its own; the texts are written in the listing's order, so the lines are the same as
    // those of one walk: a subfolder's lines stay together and come before the start folder's.
    std::uint64_t startSize(FolderListing& start, int threads) {
        std::uint64_t total = 0;
        std::vector<std::string> folders;
        for (Entry entry; start.next(entry);) {
            if (entry.kind == EntryKind::Folder) {
                folders.emplace_back(entry.view());
            } else if (const auto st = start.stat(entry)) {
                total += static_cast<std::uint64_t>(st->size);
            }
        }

        struct Branch {
            std::string lines;
            std::uint64_t size = 0;
        };
        std::vector<Branch> branches(folders.size());
        std::atomic<std::size_t> next{0};
        const utilities::ListingWalk::Path above = start.walk().currentPath();
        auto work = [&] {
            for (std::size_t i = next++; i < folders.size(); i = next++) {
                utilities::StringOut lines;
                utilities::ListingWalk walk(above);
                FolderListing folder(walk, start.path() + "/" + folders[i], /*followLink=*/false);
                Usage branch(options_, lines);
                branches[i].size = branch.dirSize(folder, 2);
                branches[i].lines = lines.text();
            }
        };
        const std::size_t helpers =
            std::min<std::size_t>(folders.size(), std::max(threads, 1)) - (folders.empty() ? 0 : 1);
        {
            std::vector<std::jthread> pool;
            pool.reserve(helpers);
            for (std::size_t i = 0; i < helpers; ++i)
                pool.emplace_back(work);
            work();
        }
        for (const Branch& branch : branches) {
            out_.write(branch.lines);
            total += branch.size;
        }
        if (1 <= options_.level + 1) sizeLine(start.path(), total);
        return total;
    }

    // dirSize(folder, L, depth)
    std::uint64_t dirSize(FolderListing& folder, std::int64_t depth) {
        std::uint64_t total = 0;
        for (Entry entry; folder.next(entry);) {
            if (entry.kind == EntryKind::Folder) {
                FolderListing child(folder, entry);
                total += dirSize(child, depth + 1);
            } else if (const auto st = folder.stat(entry)) {
                total += static_cast<std::uint64_t>(st->size);
            }
        }
        if (depth <= options_.level + 1) sizeLine(folder.path(), total);
        return total;
    }

private:
    void sizeLine(const std::string& folder, std::uint64_t size) {
        switch (options_.mode) {
            case Mode::Bytes:
                out_.write(utilities::widthText(15, static_cast<std::int64_t>(size)));
                out_.put(' ');
                break;
            case Mode::Kilobytes:
                out_.write(utilities::widthText(12, kilobytes(size)));
                out_.write(" KB ");
                break;
            case Mode::Names:
                break;
        }
        out_.line(folder.empty() ? std::string_view("/") : std::string_view(folder));
    }

    const Options& options_;
    utilities::TextOut& out_;
};

void freeSpaceLine(const Options& options, utilities::TextOut& out) {
    if (options.mode == Mode::Names) return;
    const auto space = platform::diskSpace(platform::fromUtf8(options.folder));
    if (!space) return;
    if (options.mode == Mode::Bytes) {
        out.line(utilities::widthText(15, static_cast<std::int64_t>(space->free)) + " bytes Free, " +
                 utilities::widthText(15, static_cast<std::int64_t>(space->total)) + " bytes Total.");
    } else {
        out.line(utilities::widthText(12, kilobytes(space->free)) + " KB Free, " +
                 utilities::widthText(12, kilobytes(space->total)) + " KB Total.");
    }
}

// Mode, level and option count (may throw ConversionError).
void readOptions(const std::vector<std::string>& args, Options& options) {
    if (!lib::FindSwitch("-K", args).empty()) {
        options.mode = Mode::Kilobytes;
        options.optionCount = 1;
        const std::string value = lib::SwitchValue("-K", args);
        options.level = value.empty() ? kDefaultLevel : utilities::toNumber(value);
    } else if (const std::string value = lib::SwitchValue("-L", args); !value.empty()) {
        options.level = utilities::toNumber(value);
        options.optionCount = 1;
    } else if (const std::string names = lib::SwitchValue("-N", args); !names.empty()) {
        options.mode = Mode::Names;
        options.level = utilities::toNumber(names);
        options.optionCount = 1;
    }
}

}  // namespace

std::int64_t kilobytes(std::uint64_t size) {
    return platform::Round(static_cast<double>(size) / 1024 + 0.5);
}

int run(const std::vector<std::string>& args, utilities::Console& console, int threads) {
    Options options;
    try {
        readOptions(args, options);
    } catch (const platform::ConversionError& e) {
        console.err.line(utilities::consoleText(console, e.message()));
        return 1;
    }

    const int paramCount = static_cast<int>(args.size()) - 1;
    std::string folder = lib::SwitchValue("-Dir", args);
    if (folder.empty()) folder = lib::SwitchValue("-D", args);
    if (folder.empty() && paramCount > 0 && options.optionCount != paramCount) folder = args.back();
    options.folder = utilities::fullPath(folder);
    if (!utilities::folderExists(options.folder)) {
        console.out.write(utilities::message(console, "Dunmere.exe ["));
        console.out.write(options.folder);
        console.out.line(utilities::message(console, "]正しいディレクトリを指定してください"));
        console.out.flush();
        return 1;
    }

    utilities::ListingWalk walk;
    FolderListing root(walk, options.folder);
    if (threads <= 0)
        threads = static_cast<int>(std::min(std::thread::hardware_concurrency(), unsigned{kMaxThreads}));
    Usage usage(options, console.out);
    usage.startSize(root, threads);
    freeSpaceLine(options, console.out);
    return console.out.flush() ? 0 : 1;
}

}  // namespace sorvane::dunmere
