#include "programs/utilities/cindor/cindor.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "lib/cmn/numbers.h"
#include "lib/cmn/switches.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/pascal.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/common/folder_walk.h"
#include "programs/utilities/common/system_limits.h"
#include "programs/utilities/common/task_queue.h"

namespace sorvane::cindor {

namespace {

using utilities::Entry;
using utilities::EntryCursor;
using utilities::EntryKind;
using utilities::EntryStat;
using utilities::FolderPath;
using utilities::ListingBuffer;

constexpr char kTimeFormat[] = "yyyy-mm-dd hh:nn:ss";
constexpr std::string_view kTool = "Cindor.exe";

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
    std::string codeset;   // of the messages (the console's)
};

// Exactly the switch, in any case, as the first argument that starts with it.
bool flag(std::string_view switchText, const std::vector<std::string>& args) {
    return platform::SameText(lib::FindSwitch(switchText, args), switchText);
}

// The lines of one subtree of the search, in the order they are written. A subtree handed to another
// thread leaves a place in its parent's lines: a segment that holds the child's lines.
struct Lines {
    struct Segment {
        std::string text;
        bool error = false;            // for standard error
        std::unique_ptr<Lines> child;  // or the lines of a subtree walked elsewhere
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Segment> segments;
    bool finished = false;

    // Both notify under the lock: the reader may free these lines as soon as it sees them finished.
    void add(Segment segment) {
        const std::lock_guard lock(mutex);
        segments.push_back(std::move(segment));
        ready.notify_one();
    }
    void finish() {
        const std::lock_guard lock(mutex);
        finished = true;
        ready.notify_one();
    }
};

// A subtree for a thread: its folder opened, the path the lines spell, its depth, the folders
// above it (the loop guard) and where its lines go.
struct Task {
    int fd = -1;
    std::string path;
    int depth = 1;
    FolderPath::Ancestry above;
    Lines* lines = nullptr;
};

using TaskQueue = utilities::TaskQueue<Task>;

// Ends the search early: its lines cannot be written. The folders waiting for a thread are closed.
void stopSearch(TaskQueue& queue) {
    queue.stop([](Task& task) { ::close(task.fd); });
}

// One thread's part of the search (fileSearch for every folder of the subtrees it takes): folders
// in the listing's order, each read whole into the thread's one buffer before the walk goes into
// its first subfolder, so the listings of the folders on the path wait there one after another.
// While other threads are idle, a subfolder the walk has not reached yet is handed over.
class Walker final {
public:
    Walker(const Options& options, TaskQueue& queue, int budget)
        : options_(options), matcher_(options.text), queue_(queue), budget_(budget) {}

    void run() {
        for (Task task; queue_.take(task);)
            walk(std::move(task));
    }

    // The start folder's subtree on the calling thread, its lines written to `console` as they come
    // until it first hands a subfolder over (from then on they wait in `lines` like any other).
    void runFirst(utilities::Console& console) {
        Task task;
        if (!queue_.take(task)) return;
        console_ = &console;
        walk(std::move(task));
        console_ = nullptr;
    }

private:
    struct Given {
        std::size_t at;  // the entry's place in the buffer
        std::unique_ptr<Lines> lines;
    };
    struct Frame {
        EntryCursor entries;
        EntryCursor ahead;  // looks for subfolders to hand over, never behind `entries`
        std::size_t bufferAt;
        std::size_t pathLength;
        int depth;
        std::vector<Given> given;  // handed over, in the listing's order
        std::size_t nextGiven = 0;
    };

    void walk(Task task) {
        lines_ = task.lines;
        exhausted_ = 0;
        path_ = std::move(task.path);
        FolderPath folders(budget_);
        folders_ = &folders;
        if (const int error = folders.start(task.fd, std::move(task.above))) {
            report(error);
        } else {
            read(task.depth);
            // A stopped search leaves its folders as they are: subtrees handed over from them may
            // still be walked until their threads see the stop, and write into their lines.
            while (!frames_.empty() && !queue_.stopped()) {
                if (queue_.wanted()) share();
                step();
            }
        }
        flush();
        lines_->finish();
    }

    // One entry of the deepest folder, or leaving it.
    void step() {
        Frame& frame = frames_.back();
        Entry entry;
        if (!frame.entries.next(buffer_, folders_->fd(), entry)) {
            leave();
            return;
        }
        if (entry.kind != EntryKind::Folder) {
            if (matcher_.matches(entry.view())) writeFile(entry);
            return;
        }
        if (frame.depth >= options_.limit) return;
        if (options_.folders && matcher_.matches(entry.view())) writeFolder(entry);
        if (frame.nextGiven < frame.given.size() && frame.given[frame.nextGiven].at == entry.at) {
            placeGiven(frame.given[frame.nextGiven++]);
            return;
        }
        const int depth = frame.depth + 1;
        const std::size_t above = path_.size();
        path_.append(1, '/').append(entry.name, entry.length);
        if (const int error = folders_->enter(entry.name, entry.length)) {
            report(error);
            path_.resize(above);
            return;
        }
        read(depth);
    }

    // Reads the folder just entered (path_) and makes it the deepest frame.
    void read(int depth) {
        const std::size_t begin = buffer_.top();
        if (const int error = buffer_.readFolder(folders_->fd())) report(error);
        frames_.push_back(Frame{EntryCursor(begin, buffer_.top()),
                                EntryCursor(begin, buffer_.top()),
                                begin,
                                path_.size(),
                                depth,
                                {},
                                0});
    }

    void leave() {
        Frame& frame = frames_.back();
        // Subfolders handed over that the walk did not get to (the rest of the folder was out of
        // reach) keep their place.
        for (; frame.nextGiven < frame.given.size(); ++frame.nextGiven)
            placeGiven(frame.given[frame.nextGiven]);
        buffer_.release(frame.bufferAt);
        frames_.pop_back();
        if (frames_.empty()) return;
        const int error = folders_->leave();
        path_.resize(frames_.back().pathLength);
        if (error != 0) {
            // The folder above could not be opened again: the rest of it is out of reach.
            report(error);
            frames_.back().entries.skipRest();
        }
    }

    // Hands the next subfolder of the shallowest folder that has one to an idle thread; the deepest
    // folder keeps the next one for the walk itself (a chain of folders is not passed around).
    void share() {
        exhausted_ = std::min(exhausted_, frames_.size());
        for (std::size_t level = exhausted_; level < frames_.size(); ++level) {
            Frame& frame = frames_[level];
            if (frame.depth >= options_.limit) {
                if (level == exhausted_) ++exhausted_;
                continue;
            }
            if (!folders_->isOpen(level)) continue;
            const bool fromWalk = frame.ahead.position() <= frame.entries.position();
            if (fromWalk) frame.ahead = frame.entries;
            bool skipOwn = fromWalk && level + 1 == frames_.size();
            Entry entry;
            bool found = false;
            while (!found && frame.ahead.next(buffer_, folders_->fd(), entry)) {
                if (entry.kind != EntryKind::Folder) continue;
                found = !skipOwn;
                skipOwn = false;
            }
            if (!found) {
                if (level == exhausted_) ++exhausted_;  // nothing more to give in it
                continue;
            }
            const int fd = folders_->openBelow(level, entry.name);
            if (fd < 0) continue;  // the walk will meet the error itself, in its place
            auto lines = std::make_unique<Lines>();
            std::string path = path_.substr(0, frame.pathLength);
            path.append(1, '/').append(entry.name, entry.length);
            queue_.give(Task{fd, std::move(path), frame.depth + 1, folders_->ancestry(level), lines.get()});
            frame.given.push_back(Given{entry.at, std::move(lines)});
            return;
        }
    }

    void placeGiven(Given& given) {
        flush();
        console_ = nullptr;  // lines after this place wait for the subtree's
        lines_->add(Lines::Segment{{}, false, std::move(given.lines)});
    }

    void writeFile(const Entry& entry) {
        if (options_.times) {
            const EntryStat st = utilities::statEntry(folders_->fd(), entry.name).value_or(EntryStat{});
            text_ += sizeText(st.size);
            text_ += ' ';
            text_ += timeText(st);
            text_ += ' ';
        }
        writePath(entry);
    }

    void writeFolder(const Entry& entry) {
        const EntryStat st = utilities::statEntry(folders_->fd(), entry.name).value_or(EntryStat{});
        text_ += "        dir ";
        text_ += timeText(st);
        text_ += ' ';
        writePath(entry);
    }

    void writePath(const Entry& entry) {
        text_ += path_;
        text_ += '/';
        text_.append(entry.name, entry.length);
        text_ += '\n';
        if (text_.size() >= kChunk) flush();
    }

    // A folder (path_) that could not be read: reported on standard error in its place.
    void report(int error) {
        flush();
        utilities::StringOut message;
        utilities::reportUnreadable(utilities::Console{message, message, options_.codeset}, kTool,
                                    utilities::systemPath(path_), error);
        if (console_) {
            console_->err.write(message.text());
        } else {
            lines_->add(Lines::Segment{message.text(), true, nullptr});
        }
        failed_ = true;
    }

    void flush() {
        if (text_.empty()) return;
        if (console_) {
            console_->out.write(text_);
            if (!console_->out.ok()) stopSearch(queue_);
        } else {
            lines_->add(Lines::Segment{std::move(text_), false, nullptr});
        }
        text_.clear();
    }

public:
    // A folder reported straight to the console could not be read.
    bool failed() const noexcept { return failed_; }

private:
    static constexpr std::size_t kChunk = 64 * 1024;

    const Options& options_;
    NameMatcher matcher_;
    TaskQueue& queue_;
    const int budget_;
    ListingBuffer buffer_;
    std::vector<Frame> frames_;
    FolderPath* folders_ = nullptr;
    std::string path_;
    std::string text_;
    Lines* lines_ = nullptr;
    std::size_t exhausted_ = 0;              // the frames before this one have nothing more to give
    utilities::Console* console_ = nullptr;  // where the lines go straight, while they may
    bool failed_ = false;
};

// The search below the start folder: this thread and helpers that start when there is work to hand
// over; the lines in their order. Returns false when a folder could not be read.
bool search(const Options& options, utilities::Console& console, int threads) {
    const utilities::WalkLimits limits = utilities::walkLimits(threads);
    const std::string start = utilities::walkStart(options.folder);
    auto root = std::make_unique<Lines>();
    utilities::WalkCrew<Task, Walker> crew(limits.threads, [&](TaskQueue& queue) {
        return std::make_unique<Walker>(options, queue, limits.pathDescriptors);
    });

    const int fd = utilities::openFolder(AT_FDCWD, utilities::systemPath(start), /*followLink=*/true);
    if (fd < 0) {
        utilities::reportUnreadable(console, kTool, utilities::systemPath(start), errno);
        return false;
    }
    crew.queue().begin(Task{fd, start, 1, {}, root.get()});
    // The start folder's subtree here, then the lines of the subtrees it handed over (walked by the
    // helpers meanwhile), each in its place as soon as they are there.
    crew.first().runFirst(console);
    crew.queue().retire();
    bool complete = !crew.first().failed();
    std::vector<std::unique_ptr<Lines>> open;
    open.push_back(std::move(root));
    while (!open.empty() && console.out.ok()) {
        Lines& lines = *open.back();
        std::unique_lock lock(lines.mutex);
        lines.ready.wait(lock, [&] { return !lines.segments.empty() || lines.finished; });
        if (lines.segments.empty()) {
            lock.unlock();
            open.pop_back();
            continue;
        }
        Lines::Segment segment = std::move(lines.segments.front());
        lines.segments.pop_front();
        lock.unlock();
        if (segment.child) {
            open.push_back(std::move(segment.child));
        } else if (segment.error) {
            console.err.write(segment.text);
            complete = false;
        } else {
            console.out.write(segment.text);
        }
    }
    // Output that cannot be written ends the search; the helpers still walking see it soon and
    // are waited for, as they write into the lines held here.
    if (!console.out.ok()) stopSearch(crew.queue());
    crew.join();
    return complete;
}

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

int run(const std::vector<std::string>& args, utilities::Console& console, int threads) {
    const int paramCount = static_cast<int>(args.size()) - 1;
    if (paramCount < 1 || args[1].empty()) {
        writeUsage(console);
        return utilities::finishRun(console, kTool, 0);
    }
    const utilities::ConsoleNotices notices(console);

    Options options;
    options.text = args[1];
    int optionCount = 0;
    std::string_view levelSwitch = "-Level";
    std::string level = lib::SwitchValue(levelSwitch, args);
    if (level.empty()) level = lib::SwitchValue(levelSwitch = "-L", args);
    if (!level.empty()) {
        // A bare "-Level" reads as "-L" with the value "evel": the user is told of "-Level".
        const bool bareLevel =
            levelSwitch == "-L" && platform::SameText(lib::FindSwitch("-L", args), "-Level");
        options.limit = bareLevel
                            ? lib::SwitchWithoutValue("-Level", kDefaultLimit)
                            : lib::SwitchValueInteger(levelSwitch, platform::fromUtf8(level), kDefaultLimit);
        optionCount = 1;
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

    options.codeset = console.codeset;
    const bool complete = search(options, console, threads);
    return utilities::finishRun(console, kTool, complete ? 0 : 1);
}

}  // namespace sorvane::cindor
