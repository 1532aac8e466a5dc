// A stand-in program for the starter's tests: writes what it was started with to a file.
//
// The file is named by SORVANE_ARGV_DUMP (else "argv-dump" in the working folder) and is written
// beside it first and renamed, so a reader never sees a part. Each record is "<length>:<bytes>\n":
// the working folder, "1" or "0" for leading a session of its own, the descriptors above 2 it
// inherited (blank-separated), whether standard input is /dev/null, how it found the file-size
// signal ("default", "ignored" or "handled"), then every argument from argv[0] on. With SORVANE_ARGV_WAIT_FOR
// it does not end before that file exists; SORVANE_ARGV_EXIT gives the exit code.

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string record(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + bytes + "\n";
}

std::string inheritedDescriptors() {
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return "?";
    const int own = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == own) continue;
        list += (list.empty() ? "" : " ") + std::to_string(fd);
    }
    ::closedir(dir);
    return list;
}

bool stdinIsDevNull() {
    struct stat in {};
    struct stat null {};
    return ::fstat(0, &in) == 0 && ::stat("/dev/null", &null) == 0 && in.st_rdev == null.st_rdev &&
           S_ISCHR(in.st_mode);
}

std::string fileSizeSignal() {
    struct sigaction action {};
    if (::sigaction(SIGXFSZ, nullptr, &action) != 0) return "?";
    if (action.sa_handler == SIG_DFL) return "default";
    return action.sa_handler == SIG_IGN ? "ignored" : "handled";
}

}  // namespace

int main(int argc, char** argv) {
    std::string text;
    char cwd[4096] = {};
    text += record(::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?");
    text += record(::getsid(0) == ::getpid() ? "1" : "0");
    text += record(inheritedDescriptors());
    text += record(stdinIsDevNull() ? "1" : "0");
    text += record(fileSizeSignal());
    for (int i = 0; i < argc; ++i)
        text += record(argv[i]);

    const char* target = std::getenv("SORVANE_ARGV_DUMP");
    const std::string path = target != nullptr && *target != '\0' ? target : "argv-dump";
    const std::string part = path + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) return 2;
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written || std::rename(part.c_str(), path.c_str()) != 0) return 2;

    if (const char* waitFor = std::getenv("SORVANE_ARGV_WAIT_FOR")) {
        while (::access(waitFor, F_OK) != 0)
            ::usleep(5000);
    }
    const char* exitCode = std::getenv("SORVANE_ARGV_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
