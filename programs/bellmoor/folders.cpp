#include "programs/bellmoor/folders.h"

#include <cerrno>
#include <cstring>
#include <functional>

#include "lib/cmn/aliases.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace sorvane::bellmoor {

namespace {

FolderChoice defaultFolder(const std::function<std::string()>& make, const char* shown) {
    try {
        return {platform::ExcludeTrailingPathDelimiter(make()), {}, {}};
    } catch (const platform::IoError& e) {
        return {{}, platform::ansi(shown), e.message()};
    }
}

}  // namespace

FolderChoice configuredFolder(std::string_view setting) {
    const std::string expanded = lib::ExpandAliases(setting);
    FolderChoice choice{{}, expanded, {}};
    if (expanded.empty()) return choice;
    const std::string existing = platform::resolveDataPath(expanded);
    if (platform::directoryExists(existing)) {
        choice.path = platform::ExcludeTrailingPathDelimiter(existing);
        return choice;
    }
    const std::string made = platform::ExcludeTrailingPathDelimiter(platform::resolveNewFilePath(expanded));
    if (platform::createDir(made)) {
        choice.path = made;
    } else {
        choice.reason = made + ": " + platform::errorReason(errno);
    }
    return choice;
}

FolderChoice zipFolder(std::string_view setting) {
    if (setting.empty())
        return defaultFolder([] { return platform::downloadFolder(); }, "既定のダウンロードフォルダ");
    return configuredFolder(setting);
}

FolderChoice bookFolder(std::string_view setting) {
    if (setting.empty())
        return defaultFolder([] { return platform::userDataFolder("aozora"); }, "既定の保存フォルダ");
    return configuredFolder(setting);
}

}  // namespace sorvane::bellmoor
