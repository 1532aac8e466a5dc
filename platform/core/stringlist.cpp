#include "platform/core/stringlist.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"

namespace sorvane::platform {

namespace {

[[noreturn]] void throwIndexError(int index) {
    throw ListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void throwFileError(const char* what, const std::string& cp932Path, int error) {
    throw IoError(std::string(what) + " \"" + cp932Path + "\". " + fromUtf8(std::strerror(error)), error);
}

// An open file descriptor, closed when the object goes.
class FileDescriptor final {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    // Closes now and reports the error of close (0 when none).
    int close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_ = -1;
};

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

int StringList::Add(std::string line) {
    lines_.push_back(std::move(line));
    return Count() - 1;
}

void StringList::Insert(int index, std::string line) {
    if (index < 0 || index > Count()) throwIndexError(index);
    lines_.insert(lines_.begin() + index, std::move(line));
}

void StringList::Delete(int index) {
    if (index < 0 || index >= Count()) throwIndexError(index);
    lines_.erase(lines_.begin() + index);
}

std::string& StringList::operator[](int index) {
    if (index < 0 || index >= Count()) throwIndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

const std::string& StringList::operator[](int index) const {
    if (index < 0 || index >= Count()) throwIndexError(index);
    return lines_[static_cast<std::size_t>(index)];
}

int StringList::IndexOf(std::string_view line) const noexcept {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (SameText(lines_[i], line)) return static_cast<int>(i);
    }
    return -1;
}

void StringList::Sort() {
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
}

std::string StringList::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void StringList::SetText(std::string_view text) {
    lines_ = splitLines(text);
}

void StringList::LoadFromFile(const std::string& cp932Path) {
    FileDescriptor fd(::open(toUtf8(cp932Path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) throwFileError("Cannot open file", cp932Path, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwFileError("Cannot read file", cp932Path, errno);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    SetText(bytes);
}

void StringList::SaveToFile(const std::string& cp932Path) const {
    FileDescriptor fd(::open(toUtf8(cp932Path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!fd.valid()) throwFileError("Cannot create file", cp932Path, errno);
    const std::string text = Text();
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd.get(), text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throwFileError("Cannot write file", cp932Path, errno);
        }
        done += static_cast<std::size_t>(put);
    }
    if (const int error = fd.close(); error != 0) throwFileError("Cannot write file", cp932Path, error);
}

}  // namespace sorvane::platform
