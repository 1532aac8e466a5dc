#include "platform/fs/program.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"

namespace sorvane::platform {

namespace {

struct ProgramIdentity {
    std::vector<std::string> arguments;  // code page 932
    std::vector<std::string> native;     // as given
    std::string folder;                  // code page 932, trailing "/"
};

ProgramIdentity& identity() {
    static ProgramIdentity value;
    return value;
}

std::mutex& identityMutex() {
    static std::mutex mutex;
    return mutex;
}

bool isExecutableFile(const std::string& utf8Path) {
    struct stat st {};
    return ::stat(utf8Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(utf8Path.c_str(), X_OK) == 0;
}

// The folder of the running executable (links resolved), "" when unknown.
std::string executableFolder() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    return ExtractFilePath(fromUtf8(std::string_view(buffer, static_cast<std::size_t>(n))));
}

// argv[0] without "/" was found on PATH by whoever started us: look it up the same way.
std::string folderFromPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate(dir);
            if (candidate.back() != '/') candidate += '/';
            candidate += name;
            if (isExecutableFile(candidate)) return ExtractFilePath(ExpandFileName(fromUtf8(candidate)));
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

bool hasIniFolder(const std::string& cp932Folder) {
    struct stat st {};
    return ::stat((toUtf8(cp932Folder) + "ini").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder of the file `cp932Path` names with every link resolved, "" when it cannot be resolved.
std::string resolvedFolder(const std::string& cp932Path) {
    char buffer[PATH_MAX];
    if (::realpath(toUtf8(cp932Path).c_str(), buffer) == nullptr) return {};
    return ExtractFilePath(fromUtf8(buffer));
}

std::string computeFolder(const std::string& argv0) {
    std::string folder;
    std::string started;  // the path we were started by, code page 932
    if (argv0.find('/') != std::string::npos) {
        started = ExpandFileName(fromUtf8(argv0));
        folder = ExtractFilePath(started);
    } else if (!argv0.empty()) {
        folder = folderFromPath(argv0);
        if (!folder.empty()) started = folder + fromUtf8(argv0);
    }
    // Started through a link in another folder (~/bin/Calforge): the suite's folders are beside
    // the real executable. Mode links beside the executable keep their own folder, which has ini/.
    if (!folder.empty() && !hasIniFolder(IncludeTrailingPathDelimiter(folder))) {
        const std::string real = resolvedFolder(started);
        if (!real.empty() && real != IncludeTrailingPathDelimiter(folder)) folder = real;
    }
    if (folder.empty()) folder = executableFolder();
    return IncludeTrailingPathDelimiter(folder.empty() ? std::string("/") : folder);
}

}  // namespace

void ignoreSignal(int signal) noexcept {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(signal, &ignore, nullptr);
}

void ignoreFileSizeSignal() noexcept {
    // A write past the file-size limit raises SIGXFSZ, whose default ends the process (and leaves
    // a temporary file behind). Ignored, the write fails with EFBIG and is handled.
    ignoreSignal(SIGXFSZ);
}

void startProgram(int argc, char** argv) {
    ignoreFileSizeSignal();
    initProgram(argc, argv);
    removeAbandonedWorkFolders(temporaryFolder());
}

void initProgram(int argc, char** argv) {
    ProgramIdentity next;
    for (int i = 0; i < argc && argv && argv[i]; ++i) {
        next.native.emplace_back(argv[i]);
        next.arguments.push_back(fromUtf8(argv[i]));
    }
    next.folder = computeFolder(next.native.empty() ? std::string() : next.native.front());
    std::lock_guard lock(identityMutex());
    identity() = std::move(next);
}

const std::vector<std::string>& programArguments() {
    return identity().arguments;
}

std::vector<std::string> nativeArguments() {
    std::lock_guard lock(identityMutex());
    return identity().native;
}

std::string programName() {
    std::lock_guard lock(identityMutex());
    const auto& args = identity().arguments;
    if (args.empty()) return {};
    std::string name = ExtractFileName(args.front());
    if (name.size() > 4 && SameText(std::string_view(name).substr(name.size() - 4), ".exe")) {
        name.resize(name.size() - 4);
    }
    return name;
}

std::string programFolder() {
    std::lock_guard lock(identityMutex());
    if (identity().folder.empty()) identity().folder = computeFolder({});
    return identity().folder;
}

}  // namespace sorvane::platform
