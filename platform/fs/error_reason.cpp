#include "platform/fs/error_reason.h"

#include <cerrno>

#include "platform/core/cp932.h"

namespace sorvane::platform {

std::string errorReason(int error) {
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return ansi("同じ名前のファイルまたはフォルダが既にあります。");
        case EISDIR:
        case ENOTDIR:
            return ansi("同じ名前のファイルとフォルダは置き換えられません。");
        case ENOENT:
            return ansi("見つかりません。");
        case EACCES:
        case EPERM:
        case EROFS:
            return ansi("アクセスが拒否されました。");
        case ENOSPC:
        case EDQUOT:
            return ansi("ディスクの空き領域が不足しています。");
        case EFBIG:
            return ansi("ファイルが大きすぎます。");
        case EINVAL:
            return ansi("この種類の項目は扱えません。");
        case ENAMETOOLONG:
            return ansi("名前が長すぎます。");
        case ELOOP:
            return ansi("フォルダがそれ自身を含んでいます。");
        case EIO:
            return ansi("読み書きに失敗しました (途中で変わった可能性があります)。");
        default:
            return ansi("処理できませんでした (エラー ") + std::to_string(error) + ")";
    }
}

}  // namespace sorvane::platform
