#pragma once
// Fixture trees and runs of the console tools, shared by their tests.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "programs/utilities/common/text_out.h"
#include "tests/support/scoped_current_folder.h"
#include "tests/support/temp_dir.h"

namespace sorvane::utilities::testing {

// A name that code page 932 cannot hold (Hangul and an accented letter), one with Japanese text,
// and one that is not UTF-8 at all.
inline const std::string kKoreanName = "rep\xED\x95\x9C\xEA\xB5\xAD\xC3\xA9.txt";    // rep한국é.txt
inline const std::string kJapaneseName = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9Erep";  // 日本語rep
inline const std::string kInvalidName = "rep\xFF\xFE.bin";

// A file of `size` bytes.
inline std::string makeFile(const sorvane::testing::TempDir& dir, const std::string& relative,
                            std::size_t size) {
    return dir.write(relative, std::string(size, 'x'));
}

// Sets the modification time to a local date and time.
inline void setLocalTime(const std::string& path, int year, int month, int day, int hour, int minute,
                         int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("utimensat " + path);
}

using sorvane::testing::ScopedCurrentFolder;

// A chain of `levels` nested folders, each named `name`, below `parent`, with a file of `bytes`
// bytes at the bottom. Made and removed folder by folder relative to the one above: its paths are
// longer than the system's path limit, which also keeps TempDir from removing it.
class DeepChain final {
public:
    DeepChain(const std::string& parent, int levels, std::string name, const std::string& file,
              std::size_t bytes)
        : parent_(parent), levels_(levels), name_(std::move(name)) {
        int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int i = 0; i < levels && fd >= 0; ++i) {
            const int next = ::mkdirat(fd, name_.c_str(), 0755) == 0
                                 ? ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : -1;
            ::close(fd);
            fd = next;
        }
        file_ = file;
        if (fd < 0) throw std::runtime_error("cannot make the chain below " + parent);
        const int out = ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const std::string content(bytes, 'x');
        const bool written =
            out >= 0 && ::write(out, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        if (out >= 0) ::close(out);
        ::close(fd);
        if (!written) throw std::runtime_error("cannot write the chain's file");
    }
    ~DeepChain() {
        // Down to the bottom, then up through "..", removing each folder once it is empty.
        int fd = ::open(parent_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int depth = 0;
        for (; depth < levels_ && fd >= 0; ++depth) {
            const int next = ::openat(fd, name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (next < 0) break;
            ::close(fd);
            fd = next;
        }
        if (fd < 0) return;
        if (depth == levels_) ::unlinkat(fd, file_.c_str(), 0);
        for (; depth > 0; --depth) {
            const int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = up;
            if (fd < 0 || ::unlinkat(fd, name_.c_str(), AT_REMOVEDIR) != 0) break;
        }
        if (fd >= 0) ::close(fd);
    }
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;

private:
    std::string parent_;
    int levels_;
    std::string name_;
    std::string file_;
};

// Opening a folder of this name fails as if it could not be read; the others open as usual. A
// refusal at a chosen place in the tree, for any number of threads, without taking rights away.
inline constexpr const char* kUnreadableName = "locked";
inline int openFailingLocked(int parentFd, const char* name, bool followLink) {
    if (std::string_view(name) == kUnreadableName) {
        errno = EACCES;
        return -1;
    }
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

// The line on standard error (without its line end) for the folder `path` that `tool` could not
// read because openFailingLocked refused it.
inline std::string lockedReport(const std::string& tool, const std::string& path) {
    return tool + " [" + path + "]" +
           "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80\xE3\x82\x92"    // フォルダを
           "\xE8\xAA\xAD\xE3\x82\x81\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93: "  // 読めません:
           "\xE3\x82\xA2\xE3\x82\xAF\xE3\x82\xBB\xE3\x82\xB9\xE3\x81\x8C"    // アクセスが
           "\xE6\x8B\x92\xE5\x90\xA6\xE3\x81\x95\xE3\x82\x8C\xE3\x81\xBE"    // 拒否されま
           "\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82";                           // した。
}

// Output that takes `room` bytes and then fails with `error` (an errno value), keeping what it
// took and counting how often it was handed text.
class FailingOut final : public TextOut {
public:
    FailingOut(std::size_t room, int error) : room_(room), error_(error) {}
    const std::string& taken() const noexcept { return taken_; }
    int sends() const noexcept { return sends_; }

protected:
    int send(const char* data, std::size_t size) override {
        ++sends_;
        const std::size_t fits = std::min(size, room_ - taken_.size());
        taken_.append(data, fits);
        return fits == size ? 0 : error_;
    }

private:
    std::size_t room_;
    int error_;
    std::string taken_;
    int sends_ = 0;
};

// Opens folders as the walks do and counts the opens.
inline std::atomic<int> openedFolders{0};
inline int openCounting(int parentFd, const char* name, bool followLink) {
    ++openedFolders;
    return ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

struct RunResult {
    int code = -1;
    std::string out;
    std::string err;
};

// Runs a tool's `run` with the given arguments after argument 0, messages in UTF-8.
inline RunResult runTool(const std::function<int(const std::vector<std::string>&, Console&)>& run,
                         const std::string& programPath, const std::vector<std::string>& arguments) {
    std::vector<std::string> args{programPath};
    args.insert(args.end(), arguments.begin(), arguments.end());
    StringOut out;
    StringOut err;
    Console console{out, err, "UTF-8"};
    RunResult result;
    result.code = run(args, console);
    result.out = out.text();
    result.err = err.text();
    return result;
}

// The lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace sorvane::utilities::testing
