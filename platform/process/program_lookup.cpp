#include "platform/process/program_lookup.h"

#include <unistd.h>

#include <optional>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/fs/paths.h"
#include "platform/fs/program.h"
#include "platform/process/command_line.h"

namespace sorvane::platform {

namespace {

// The longest program path tried when words are joined (PATH_MAX of Linux).
constexpr std::size_t kMaxJoinedProgramBytes = 4096;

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

// The one entry of `folder` whose name is `name` or `bare` with ASCII letters' case ignored and
// that `accept` takes; "" when none or more than one is (Windows data spells names in any case,
// but a guess between two files would start the wrong one).
std::string onlyMatchIgnoringCase(const std::string& folder, std::string_view name,
                                  const std::optional<std::string>& bare,
                                  bool (*accept)(const std::string&)) {
    std::vector<DirEntry> entries;
    try {
        entries = listFolder(folder.empty() ? std::string(".") : folder);
    } catch (const SystemCallError&) {
        return {};
    }
    std::string match;
    for (const DirEntry& entry : entries) {
        if (!SameText(entry.name, name) && !(bare && SameText(entry.name, *bare))) continue;
        const std::string candidate = IncludeTrailingPathDelimiter(folder) + entry.name;
        if (!accept(candidate)) continue;
        if (!match.empty()) return {};
        match = candidate;
    }
    return match;
}

bool isFile(const std::string& path) {
    return fileExists(path);
}

std::string findPath(std::string_view word) {
    const std::string given = resolveDataPath(word);
    if (fileExists(given)) return absolutePath(given);
    const auto bare = withoutExe(word);
    if (bare) {
        const std::string stripped = resolveDataPath(*bare);
        if (fileExists(stripped)) return absolutePath(stripped);
    }
    // The last name in any case, when its folder holds exactly one that matches.
    const std::string folder = ExtractFilePath(given);
    if (!directoryExists(folder.empty() ? std::string(".") : folder)) return {};
    const std::string found = onlyMatchIgnoringCase(
        folder, ExtractFileName(given),
        bare ? std::optional(ExtractFileName(resolveDataPath(*bare))) : std::nullopt, &isFile);
    return found.empty() ? std::string() : absolutePath(found);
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
    // In the program folder a name from Windows data may differ in case ("LINKWELL.EXE").
    if (!programFolder.empty())
        return onlyMatchIgnoringCase(std::string(programFolder), word, bare, &isExecutableFile);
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

std::vector<std::string> splitProgramLine(std::string_view commandLine, std::string_view programFolder,
                                          std::string_view pathValue) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty() || !findProgramIn(words.front(), programFolder, pathValue).empty()) return words;

    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t begin = 0;
    while (begin < commandLine.size() && isBlank(commandLine[begin]))
        ++begin;
    std::size_t i = begin;
    while (i < commandLine.size()) {
        const auto c = static_cast<unsigned char>(commandLine[i]);
        if (c == '"') break;  // a quoted program word is taken as written
        if (!isBlank(commandLine[i])) {
            i += commandCharBytes(commandLine, i);
            continue;
        }
        std::size_t rest = i;
        while (rest < commandLine.size() && isBlank(commandLine[rest]))
            ++rest;
        if (rest == commandLine.size()) break;
        // The word so far is the first word joined with the blanks before this run: try it
        // together with the next word, as the scan reaches that word's end.
        std::size_t end = rest;
        while (end < commandLine.size() && !isBlank(commandLine[end]) && commandLine[end] != '"') {
            end += commandCharBytes(commandLine, end);
        }
        if (end < commandLine.size() && commandLine[end] == '"') break;
        // No path is longer than the system takes: a line of prose is not tried to its end.
        if (end - begin > kMaxJoinedProgramBytes) break;
        const std::string joined(commandLine.substr(begin, end - begin));
        if (!findProgramIn(joined, programFolder, pathValue).empty()) {
            std::vector<std::string> found{joined};
            for (std::string& word : splitCommandLine(commandLine.substr(end)))
                found.push_back(std::move(word));
            return found;
        }
        i = end;
    }
    return words;
}

std::vector<std::string> splitProgramLine(std::string_view commandLine) {
    return splitProgramLine(commandLine, programFolder(), getEnv("PATH"));
}

}  // namespace sorvane::platform
