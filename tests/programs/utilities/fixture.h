#pragma once
// Fixture trees and runs of the console tools, shared by their tests.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "programs/utilities/common/text_out.h"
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

// Makes `folder` current for its lifetime.
class ScopedCurrentFolder final {
public:
    explicit ScopedCurrentFolder(const std::string& folder) {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer)) throw std::runtime_error("getcwd");
        previous_ = buffer;
        if (::chdir(folder.c_str()) != 0) throw std::runtime_error("chdir " + folder);
    }
    ~ScopedCurrentFolder() { (void)!::chdir(previous_.c_str()); }
    ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
    ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
    std::string previous_;
};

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
