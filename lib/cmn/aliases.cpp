/*
 * Expands alias tokens in text. The two fixed tokens are replaced first. Then each round takes the
 * first "[$name$]", reads the name from the alias file (opened only when first needed), falls back
 * through fallbackValue and replaces every copy of that token. ExistingDir and ExistingFile
 * expand, resolve and test a path; ShellPath resolves a name without expanding aliases.
 */
#include "lib/cmn/aliases.h"

#include <optional>

#include "platform/core/pascal.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

namespace {

constexpr std::string_view kProgDirToken = "[$PROGDIR$]";
constexpr std::string_view kIniFileToken = "[$INIFILE$]";
constexpr std::string_view kOpen = "[$";
constexpr std::string_view kClose = "$]";

std::string fallbackValue(const std::string& name, const AppGlobals& globals, AliasEnvironment environment) {
    if (name == "PROGDIR") return globals.dirProg;
    // With pathIni empty, INIFILE is handled like any other name and may come from the
    // environment; PROGDIR never does.
    if (name == "INIFILE" && !globals.pathIni.empty()) return globals.pathIni;
    if (environment == AliasEnvironment::Leave) return {};
    return platform::getEnv(name);
}

enum class EntryKind { File, Folder };

std::string existing(std::string_view path, const AppGlobals& globals, EntryKind kind) {
    if (path.empty()) return {};
    const std::string resolved = platform::resolveDataPath(ExpandAliases(path, globals));
    const bool found =
        kind == EntryKind::Folder ? platform::directoryExists(resolved) : platform::fileExists(resolved);
    return found ? platform::ExpandFileName(resolved) : std::string();
}

}  // namespace

std::string ExpandAliases(std::string_view text, const AppGlobals& globals, AliasEnvironment environment) {
    std::string s = platform::StringReplaceAll(text, kProgDirToken, globals.dirProg);
    // While pathIni is empty the token stays in the text and is handled in the loop like any other
    // name.
    if (!globals.pathIni.empty()) s = platform::StringReplaceAll(s, kIniFileToken, globals.pathIni);

    std::optional<platform::IniFile> aliasFile;
    for (int round = 0; round < kMaxAliasRounds; ++round) {
        const std::size_t open = s.find(kOpen);
        if (open == std::string::npos) break;
        // The first "$]" anywhere must stand after the "[$": a stray "$]" in front ends the work.
        const std::size_t close = s.find(kClose);
        // For example, in "a$]b[$X$]" the first "$]" is at 1 and the "[$" at 3, so the loop stops
        // and X stays unexpanded.
        if (close == std::string::npos || close < open + kOpen.size()) break;

        // For "[$HOME$]/x", open is 0 and close is 6, giving the name "HOME" (6 - 0 - 2
        // characters).
        const std::string name = s.substr(open + kOpen.size(), close - open - kOpen.size());
        if (!aliasFile && !globals.pathAlias.empty()) aliasFile.emplace(globals.pathAlias);
        std::string value = aliasFile ? aliasFile->readString("alias", name, "") : std::string();
        // An empty value in the alias file counts as absent. When the fallback is empty too, the
        // token is replaced by nothing.
        if (value.empty()) value = fallbackValue(name, globals, environment);

        std::string next =
            platform::StringReplaceAll(s, std::string(kOpen) + name + std::string(kClose), value);
        // The text keeps its state from before this round, with this token still in it.
        if (next.size() > kMaxExpandedBytes) break;
        s = std::move(next);
    }
    return s;
}

std::string ExpandAliases(std::string_view text, AliasEnvironment environment) {
    return ExpandAliases(text, ap00Cmn, environment);
}

std::string ExistingDir(std::string_view path, const AppGlobals& globals) {
    return existing(path, globals, EntryKind::Folder);
}
std::string ExistingDir(std::string_view path) {
    return ExistingDir(path, ap00Cmn);
}

std::string ExistingFile(std::string_view path, const AppGlobals& globals) {
    return existing(path, globals, EntryKind::File);
}
std::string ExistingFile(std::string_view path) {
    return ExistingFile(path, ap00Cmn);
}

std::string ShellPath(std::string_view name) noexcept {
    try {
        if (name.empty()) return {};
        const std::string resolved = platform::resolveDataPath(name);
        if (platform::fileExists(resolved) || platform::directoryExists(resolved)) {
            return platform::ExpandFileName(resolved);
        }
        return std::string(name);
    } catch (...) {
        // Only when memory runs out.
        return {};
    }
}

}  // namespace sorvane::lib
