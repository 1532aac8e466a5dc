/*
 * Asks the user about creating a missing folder and creates it only on Yes; a failed creation is
 * shown as a message.
 */
#include "lib/cmn/mak_dir.h"

#include <string>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"

namespace sorvane::lib {

bool makDir(std::string_view folder) {
    const std::string question = platform::ansi("ディレクトリ[") + std::string(folder) +
                                 platform::ansi("]がありません　作成しますか ?");
    if (platform::askYesNoCancel(question) != platform::ModalResult::Yes) return false;
    // The path goes through resolveNewFilePath before creation. Only createDir's answer decides
    // between true and the failure message.
    if (platform::createDir(platform::resolveNewFilePath(folder))) return true;
    platform::showMessage("makDir(),P10, After CreateDir()  aDir=" + std::string(folder));
    return false;
}

}  // namespace sorvane::lib
