#include "platform/process/program_lookup.h"

#include <unistd.h>

#include <optional>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"

namespace sorvane::platform {

namespace {

// "X" for "X.exe" in any case; nothing for other names.
std::optional<std::string> withoutExe(std::string_view word) {
    constexpr std::string_view exe = ".exe";
    if (word.size() <= exe.size()) return std::nullopt;
    const std::string_view name = word.substr(0, word.size() - exe.size());
    if (!SameText(word.substr(name.size()), exe) || name.back() == '/' || name.back() == '\\') {
        return std::nullopt;
    }
    return std::string(name);
}

// A "/", or a "\\" that is not the second byte of a double-byte character ("表" ends in 0x5C).
bool holdsDelimiter(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '/' || (word[i] == '\\' && !isTrailByteAt(word, i))) return true;
    }
    return false;
}

bool isExecutableFile(const std::string& path) {
    return fileExists(path) && ::access(toUtf8(path).c_str(), X_OK) == 0;
}

std::string absolutePath(const std::string& path) {
    return path.starts_with('/') ? path : ExpandFileName(path);
}

std::string findPath(std::string_view word) {
    const std::string given = resolveDataPath(word);
    if (fileExists(given)) return absolutePath(given);
    if (const auto bare = withoutExe(word)) {
        const std::string stripped = resolveDataPath(*bare);
        if (fileExists(stripped)) return absolutePath(stripped);
    }
    return {};
}

std::string findBareName(std::string_view word, std::string_view programFolder, std::string_view pathValue) {
    std::vector<std::string> folders;
    if (!programFolder.empty()) folders.emplace_back(programFolder);
    std::size_t start = 0;
    while (start <= pathValue.size()) {
        std::size_t end = pathValue.find(':', start);
        if (end == std::string_view::npos) end = pathValue.size();
        const std::string_view entry = pathValue.substr(start, end - start);
        // An empty or relative entry would mean the current folder (or one below it).
        if (entry.starts_with('/')) folders.emplace_back(entry);
        start = end + 1;
    }
    const auto bare = withoutExe(word);
    for (const std::string& folder : folders) {
        const std::string prefix = IncludeTrailingPathDelimiter(folder);
        const std::string candidate = prefix + std::string(word);
        if (isExecutableFile(candidate)) return candidate;
        if (bare && isExecutableFile(prefix + *bare)) return prefix + *bare;
    }
    return {};
}

}  // namespace

std::string findProgramIn(std::string_view word, std::string_view programFolder, std::string_view pathValue) {
    if (word.empty()) return {};
    if (holdsDelimiter(word)) {
        return findPath(word);
    }
    return findBareName(word, programFolder, pathValue);
}

std::string findProgram(std::string_view word) {
    return findProgramIn(word, programFolder(), getEnv("PATH"));
}

}  // namespace sorvane::platform
