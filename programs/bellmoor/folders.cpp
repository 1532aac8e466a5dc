/*
 * Turns a folder setting into a FolderChoice and words its failure. A non-empty setting goes
 * through configuredFolder, which expands aliases and uses or makes the folder itself. An empty
 * one uses a default folder whose maker throws IoError on failure. Either way, `shown` names the
 * folder for folderFailureMessage.
 */
#include "programs/bellmoor/folders.h"

#include <cerrno>
#include <functional>

#include "lib/cmn/aliases.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "programs/bellmoor/moor_messages.h"

namespace sorvane::bellmoor {

namespace {

// A default folder of the user's: made on first use; when that fails, named by its path with the
// failure (which names the level that could not be made, and why).
FolderChoice defaultFolder(const std::function<std::string()>& make, const std::string& path) {
    try {
        // On success only `path` is set; `shown` and `reason` stay empty.
        return {platform::ExcludeTrailingPathDelimiter(make()), {}, {}};
    } catch (const platform::IoError& e) {
        // The library's own wording goes to the trace; the user gets the path with e.message().
        platform::traceDetail(platform::libraryText(e));
        return {{}, platform::ExcludeTrailingPathDelimiter(path), e.message()};
    }
}

}  // namespace

std::string folderFailureMessage(std::string_view key, const FolderChoice& choice) {
    // The reason alone is shown only when a directory stands at `shown`, that is a folder is there
    // but cannot be used. Otherwise the missing-folder message is built, with whatever reason
    // there is, even an empty one.
    if (!choice.reason.empty() && !choice.shown.empty() && platform::directoryExists(choice.shown))
        return choice.reason;
    return folderMissingMessage(key, choice.shown, choice.reason);
}

FolderChoice configuredFolder(std::string_view setting) {
    const std::string expanded = lib::ExpandAliases(setting);
    // `shown` keeps the expanded setting even when the folder used or made resolves to another
    // path.
    FolderChoice choice{{}, expanded, {}};
    // An empty expansion leaves all three fields empty.
    if (expanded.empty()) return choice;
    const std::string existing = platform::resolveDataPath(expanded);
    if (platform::directoryExists(existing)) {
        choice.path = platform::ExcludeTrailingPathDelimiter(existing);
        return choice;
    }
    // A missing folder is made at the path resolveNewFilePath gives, which may differ from the one
    // tried for an existing folder.
    const std::string made = platform::ExcludeTrailingPathDelimiter(platform::resolveNewFilePath(expanded));
    if (platform::createDir(made)) {
        choice.path = made;
    } else {
        // errno is read right after createDir failed, before any other call could change it.
        choice.reason = platform::failureMessage(platform::Failure::CreateFolder, made, errno);
    }
    return choice;
}

FolderChoice zipFolder(std::string_view setting) {
    // The shown path is the cache folder "aozora", named when downloadFolder() fails.
    if (setting.empty())
        return defaultFolder([] { return platform::downloadFolder(); },
                             platform::userCacheFolderPath("aozora"));
    return configuredFolder(setting);
}

FolderChoice bookFolder(std::string_view setting) {
    if (setting.empty())
        return defaultFolder([] { return platform::userDataFolder("aozora"); },
                             platform::userDataFolderPath("aozora"));
    return configuredFolder(setting);
}

}  // namespace sorvane::bellmoor
