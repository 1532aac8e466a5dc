#include "programs/utilities/dunmere/dunmere.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/common/folder_walk.h"
#include "programs/utilities/common/system_limits.h"
#include "programs/utilities/common/task_queue.h"

namespace sorvane::dunmere {

namespace {

constexpr std::string_view kTool = "Dunmere.exe";

using utilities::Entry;
using utilities::EntryCursor;
using utilities::EntryKind;
using utilities::FolderPath;
using utilities::ListingBuffer;

struct Options {
    Mode mode = Mode::Bytes;
    std::int64_t level = kDefaultLevel;  // L: a folder's line is written when its depth is at most L + 1
    int optionCount = 0;
    std::string folder;  // full path
};

// One folder of the tree. The walk fills in its files' bytes and its subfolders (in the listing's
// order); the lines are written from the finished tree, so the threads that walked it do not
// change them.
struct Node {
    Node* children = nullptr;
    std::uint32_t childCount = 0;
    std::uint32_t nameLength = 0;
    const char* name = nullptr;
    std::uint64_t bytes = 0;  // its files' bytes, then (when the lines are written) its whole size
    int error = 0;            // errno when it could not be read, or not all of it
};

// Nodes and names of one thread, kept until the run ends. A folder's subfolders lie side by side.
class Arena final {
public:
    Node* nodes(std::size_t count) {
        if (count > nodesLeft_) {
            const std::size_t block = std::max<std::size_t>(count, 4096);
            nodeBlocks_.push_back(std::make_unique<Node[]>(block));
            nextNode_ = nodeBlocks_.back().get();
            nodesLeft_ = block;
        }
        Node* first = nextNode_;
        nextNode_ += count;
        nodesLeft_ -= count;
        return first;
    }
    const char* copy(const char* text, std::size_t length) {
        if (length + 1 > charsLeft_) {
            const std::size_t block = std::max<std::size_t>(length + 1, 64 * 1024);
            charBlocks_.emplace_back(new char[block]);
            nextChar_ = charBlocks_.back().get();
            charsLeft_ = block;
        }
        char* out = nextChar_;
        std::memcpy(out, text, length);
        out[length] = '\0';
        nextChar_ += length + 1;
        charsLeft_ -= length + 1;
        return out;
    }

private:
    std::vector<std::unique_ptr<Node[]>> nodeBlocks_;
    Node* nextNode_ = nullptr;
    std::size_t nodesLeft_ = 0;
    std::vector<std::unique_ptr<char[]>> charBlocks_;
    char* nextChar_ = nullptr;
    std::size_t charsLeft_ = 0;
};

// A subtree handed to whichever thread is free: its folder's node, a descriptor of the folder and
// the folders above it (for the loop guard).
struct Task {
    Node* node = nullptr;
    int fd = -1;
    FolderPath::Ancestry above;
};

using TaskQueue = utilities::TaskQueue<Task>;

// One thread's part of the walk: depth first below each subtree it takes, each folder read whole
// into the thread's one listing buffer.
class Walker final {
public:
    Walker(TaskQueue& queue, bool sizes, int budget) : queue_(queue), sizes_(sizes), budget_(budget) {}

    void run() {
        for (Task task; queue_.take(task);)
            walk(std::move(task));
    }

private:
    struct Frame {
        Node* node;
        std::uint32_t next;  // the first subfolder not walked yet
    };

    void walk(Task task) {
        exhausted_ = 0;
        FolderPath folders(budget_);
        if (const int error = folders.start(task.fd, std::move(task.above))) {
            task.node->error = error;
            return;
        }
        read(*task.node, folders.fd());
        std::vector<Frame> frames{{task.node, 0}};
        while (!frames.empty()) {
            if (queue_.wanted()) share(frames, folders);
            Frame& frame = frames.back();
            if (frame.next == frame.node->childCount) {
                frames.pop_back();
                if (frames.empty()) break;
                if (const int error = folders.leave()) {
                    // The folder above could not be opened again: its other subfolders are out of reach.
                    Frame& above = frames.back();
                    for (; above.next < above.node->childCount; ++above.next)
                        above.node->children[above.next].error = error;
                }
                continue;
            }
            Node& child = frame.node->children[frame.next++];
            if (const int error = folders.enter(child.name, child.nameLength)) {
                child.error = error;
                continue;
            }
            read(child, folders.fd());
            frames.push_back(Frame{&child, 0});
        }
    }

    // Hands the next subfolder of the shallowest folder that has more than its walk needs to an idle
    // thread (the deepest folder keeps its last one: a chain of folders is not passed around).
    void share(std::vector<Frame>& frames, const FolderPath& folders) {
        exhausted_ = std::min(exhausted_, frames.size());
        for (std::size_t level = exhausted_; level < frames.size(); ++level) {
            Frame& frame = frames[level];
            const std::uint32_t left = frame.node->childCount - frame.next;
            if (left == 0 && level == exhausted_) ++exhausted_;  // it has nothing more to give
            if (left == 0 || (level + 1 == frames.size() && left < 2) || !folders.isOpen(level)) continue;
            Node& child = frame.node->children[frame.next++];
            const int fd = folders.openBelow(level, child.name);
            if (fd < 0) {
                child.error = errno;
            } else {
                queue_.give(Task{&child, fd, folders.ancestry(level)});
            }
            return;
        }
    }

    // Reads the open folder `fd` into `node`: its files' bytes and its subfolders, in one pass over
    // the listing (an entry whose type the listing lacks is asked about once).
    void read(Node& node, int fd) {
        const std::size_t begin = buffer_.top();
        node.error = buffer_.readFolder(fd);
        subfolders_.clear();
        Entry entry;
        for (EntryCursor entries(begin, buffer_.top()); entries.next(buffer_, fd, entry);) {
            if (entry.kind == EntryKind::Folder) {
                subfolders_.push_back(entry);
            } else if (sizes_) {
                if (const auto st = utilities::statEntry(fd, entry.name))
                    node.bytes += static_cast<std::uint64_t>(st->size);
            }
        }
        node.children = subfolders_.empty() ? nullptr : arena_.nodes(subfolders_.size());
        node.childCount = static_cast<std::uint32_t>(subfolders_.size());
        for (std::size_t k = 0; k < subfolders_.size(); ++k) {
            node.children[k].name = arena_.copy(subfolders_[k].name, subfolders_[k].length);
            node.children[k].nameLength = static_cast<std::uint32_t>(subfolders_[k].length);
        }
        buffer_.release(begin);
    }

    TaskQueue& queue_;
    const bool sizes_;
    const int budget_;
    ListingBuffer buffer_;
    std::vector<Entry> subfolders_;  // of the folder being read (names in buffer_), kept for its room
    Arena arena_;
    std::size_t exhausted_ = 0;  // the frames before this one have nothing more to give
};

// The lines of the walked tree (dirSize for every folder): a folder's line after the lines of its
// subfolders, those in the listing's order. Folders that could not be read are reported on standard
// error on the way. Returns false when there was one.
class Lines final {
public:
    Lines(const Options& options, utilities::Console& console) : options_(options), console_(console) {}

    bool write(Node& root, std::string path) {
        struct Frame {
            Node* node;
            std::uint32_t next;
            std::size_t pathLength;
        };
        bool complete = true;
        std::vector<Frame> frames;
        const auto visit = [&](Node& node) {
            if (node.error != 0) {
                utilities::reportUnreadable(console_, kTool, utilities::systemPath(path), node.error);
                complete = false;
            }
            frames.push_back(Frame{&node, 0, path.size()});
        };
        visit(root);
        // Output that cannot be written ends the lines (the run tells it).
        while (!frames.empty() && console_.out.ok()) {
            Frame& frame = frames.back();
            Node& node = *frame.node;
            if (frame.next < node.childCount) {
                Node& child = node.children[frame.next++];
                path.append(1, '/').append(child.name, child.nameLength);
                visit(child);
                continue;
            }
            path.resize(frame.pathLength);
            if (static_cast<std::int64_t>(frames.size()) <= options_.level + 1) sizeLine(path, node.bytes);
            frames.pop_back();
            if (!frames.empty()) {
                frames.back().node->bytes += node.bytes;
                path.resize(frames.back().pathLength);
            }
        }
        return complete;
    }

private:
    void sizeLine(const std::string& folder, std::uint64_t size) {
        utilities::TextOut& out = console_.out;
        switch (options_.mode) {
            case Mode::Bytes:
                out.write(utilities::widthText(15, static_cast<std::int64_t>(size)));
                out.put(' ');
                break;
            case Mode::Kilobytes:
                out.write(utilities::widthText(12, kilobytes(size)));
                out.write(" KB ");
                break;
            case Mode::Names:
                break;
        }
        out.line(utilities::systemPath(folder));
    }

    const Options& options_;
    utilities::Console& console_;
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

// Mode, level and option count. A level that is no number is reported and taken as the default.
void readOptions(const std::vector<std::string>& args, Options& options) {
    const auto number = [](std::string_view switchText, const std::string& value) {
        return lib::SwitchValueInteger(switchText, platform::fromUtf8(value), kDefaultLevel);
    };
    if (!lib::FindSwitch("-K", args).empty()) {
        options.mode = Mode::Kilobytes;
        options.optionCount = 1;
        options.level = number("-K", lib::SwitchValue("-K", args));
    } else if (const std::string value = lib::SwitchValue("-L", args); !value.empty()) {
        options.level = number("-L", value);
        options.optionCount = 1;
    } else if (const std::string names = lib::SwitchValue("-N", args); !names.empty()) {
        options.mode = Mode::Names;
        options.level = number("-N", names);
        options.optionCount = 1;
    }
}

}  // namespace

std::int64_t kilobytes(std::uint64_t size) {
    return platform::Round(static_cast<double>(size) / 1024 + 0.5);
}

int run(const std::vector<std::string>& args, utilities::Console& console, int threads) {
    const utilities::ConsoleNotices notices(console);
    Options options;
    readOptions(args, options);

    const int paramCount = static_cast<int>(args.size()) - 1;
    std::string folder = lib::SwitchValue("-Dir", args);
    if (folder.empty()) folder = lib::SwitchValue("-D", args);
    if (folder.empty() && paramCount > 0 && options.optionCount != paramCount) folder = args.back();
    options.folder = utilities::fullPath(folder);
    if (!utilities::folderExists(options.folder)) {
        console.out.write(utilities::message(console, "Dunmere.exe ["));
        console.out.write(options.folder);
        console.out.line(utilities::message(console, "]正しいディレクトリを指定してください"));
        return utilities::finishRun(console, kTool, 1);
    }

    const std::string start = utilities::walkStart(options.folder);
    const utilities::WalkLimits limits = utilities::walkLimits(threads);
    Node root;
    // The threads' nodes and names live until the lines are written.
    utilities::WalkCrew<Task, Walker> crew(limits.threads, [&](TaskQueue& queue) {
        return std::make_unique<Walker>(queue, options.mode != Mode::Names, limits.pathDescriptors);
    });
    const int fd = utilities::openFolder(AT_FDCWD, utilities::systemPath(start), /*followLink=*/true);
    if (fd < 0) {
        root.error = errno;
    } else {
        crew.queue().begin(Task{&root, fd, {}});
    }
    crew.first().run();
    crew.join();
    const bool complete = Lines(options, console).write(root, start);
    freeSpaceLine(options, console.out);
    return utilities::finishRun(console, kTool, complete ? 0 : 1);
}

}  // namespace sorvane::dunmere
