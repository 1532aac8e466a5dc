/*
 * Turns system error numbers and a few number-less conditions into one-sentence Japanese reasons
 * in code page 932. It also builds the headline that names the failed object and joins it to the
 * reason. wordsOf gives each Failure both its Japanese frame and an English phrase for the trace.
 * failureReason looks at the file system after an ENOENT to pick a truer reason. ioFailure and
 * systemCallFailure package the message, the error number and the English detail into the error
 * objects.
 */
#include "platform/fs/error_reason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/cp932.h"

namespace sorvane::platform {

// Several errno values share one sentence, such as EEXIST with ENOTEMPTY and EACCES with EPERM. A
// number outside the table keeps its value in the text: errorReason(12345) ends in "12345)".
std::string errorReason(int error) {
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return ansi("同じ名前のファイルまたはフォルダが既にあります。");
        case EISDIR:
            return ansi("ファイルではなくフォルダです。");
        case ENOTDIR:
            return ansi("フォルダではありません（途中にファイルがあります）。");
        case ENOENT:
            return ansi("見つかりません。");
        case EACCES:
        case EPERM:
            return ansi("アクセスが拒否されました。");
        case EROFS:
            return ansi("読み取り専用の場所です。");
        case ENOSPC:
        case EDQUOT:
            return ansi("ディスクの空き領域が不足しています。");
        case EFBIG:
            return ansi("ファイルが大きすぎます。");
        case EINVAL:
            return ansi("この種類の項目は扱えません（パイプや装置など）。");
        case ENAMETOOLONG:
            return ansi("名前が長すぎます。");
        case ELOOP:
            return ansi("リンクまたはフォルダが循環しています。");
        case EIO:
            return ansi("読み書きに失敗しました (途中で変わった可能性があります)。");
        case ENOEXEC:
            return ansi("実行できる形式のプログラムではありません。");
        case ETXTBSY:
        case EBUSY:
            return ansi("使用中です。");
        case ENXIO:
        case ENODEV:
            return ansi("装置がありません。");
        case EMFILE:
        case ENFILE:
            return ansi("開いているファイルが多すぎます。");
        case ENOMEM:
            return ansi("メモリが不足しています。");
        case E2BIG:
            return ansi("引数が長すぎます。");
        case EXDEV:
            return ansi("別のドライブへは移動できません。");
        case ETIMEDOUT:
            return ansi("応答がありません（接続先やマウントが止まっている可能性があります）。");
        case EBADF:
            return ansi("開かれていません（閉じられているか、読み書きの向きが違います）。");
        default:
            return ansi("処理できませんでした (エラー ") + std::to_string(error) + ")";
    }
}

std::string tooLargeReason(std::uint64_t maxBytes) {
    return ansi("ファイルが大きすぎます（上限 ") + std::to_string(maxBytes) + ansi(" バイト）。");
}

std::string tooLargeReason(std::uint64_t size, std::uint64_t maxBytes) {
    return ansi("ファイルが大きすぎます（") + std::to_string(size) + ansi(" バイト、上限 ") +
           std::to_string(maxBytes) + ansi(" バイト）。");
}

std::string notTextReason() {
    return ansi("テキストファイルではありません（NUL 文字を含みます）。");
}

std::string extensionReason(std::string_view wanted) {
    return ansi("拡張子が ") + std::string(wanted) + ansi(" ではありません。");
}

std::string symbolicLinkReason() {
    return ansi("フォルダの代わりにシンボリックリンクがあります。");
}

std::string notPrivateReason() {
    return ansi("本人だけが使えるフォルダではありません。");
}

std::string invalidNameReason() {
    return ansi("ファイル名に使えない文字が含まれています。");
}

std::string emptyFileReason() {
    return ansi("ファイルが空です。");
}

std::string danglingLinkReason() {
    return ansi("リンク先が見つかりません。");
}

std::string noPagesReason() {
    return ansi("表示できるページがありません。");
}

std::string pictureKindReason(std::string_view cp932Extension) {
    // An empty extension gets a wording of its own, so the brackets never close around nothing.
    const std::string extension = cp932Extension.empty() ? ansi("拡張子なし") : std::string(cp932Extension);
    return ansi("画像として扱えない拡張子です（") + extension + ansi("）。");
}

std::string pictureDataReason() {
    return ansi("画像のデータが壊れているか、拡張子の形式の画像ではありません。");
}

std::string pictureTooLargeReason(int megabytes) {
    return ansi("画像が大きすぎます（上限 ") + std::to_string(megabytes) + ansi(" MB）。");
}

namespace {

struct FailureWords {
    const char* japaneseHead;  // before the object's name
    const char* japaneseTail;  // after it
    const char* english;       // for the trace
};

// The switch has a case for every enumerator. The return after it is reached only by a value
// outside them, such as an integer cast to Failure.
FailureWords wordsOf(Failure failure) {
    switch (failure) {
        case Failure::OpenFile:
            return {"ファイル「", "」を開けません。", "Cannot open file"};
        case Failure::ReadFile:
            return {"ファイル「", "」を読めません。", "Cannot read file"};
        case Failure::SaveFile:
            return {"ファイル「", "」を保存できません。", "Cannot save file"};
        case Failure::CreateFile:
            return {"ファイル「", "」を作成できません。", "Cannot create file"};
        case Failure::WriteFile:
            return {"ファイル「", "」に書き込めません。", "Cannot write file"};
        case Failure::MoveFile:
            return {"ファイル「", "」を移動できません。", "Cannot move file"};
        case Failure::CreateFolder:
            return {"フォルダ「", "」を作成できません。", "Cannot create folder"};
        case Failure::UseFolder:
            return {"フォルダ「", "」を使えません。", "Cannot use folder"};
        case Failure::ListFolder:
            return {"フォルダ「", "」の中を読めません。", "Cannot list folder"};
        case Failure::EnterFolder:
            return {"フォルダ「", "」で起動できません。", "Cannot start in folder"};
        case Failure::StartProgram:
            return {"プログラム「", "」を起動できません。", "Cannot start program"};
        case Failure::ReadIni:
            return {"設定ファイル「", "」を読めません。", "Cannot read settings file"};
        case Failure::LoadPicture:
            return {"画像ファイル「", "」を読み込めません。", "Cannot load picture"};
        case Failure::UseIni:
            return {"設定ファイル「", "」を使えません。", "Cannot use settings file"};
        case Failure::ShowList:
            return {"リスト「", "」を表示できません。", "Cannot show list"};
        case Failure::ShowFolder:
            return {"フォルダ「", "」を表示できません。", "Cannot show folder"};
    }
    return {"「", "」を処理できません。", "Cannot process"};
}

// Whether the system's name `native` is a symbolic link whose target is missing.
bool danglingLink(const std::string& native) {
    // lstat inspects the entry itself and stat follows it. A dangling link is reported only when
    // the entry is a link and following it fails with ENOENT; any other stat error is not called
    // dangling.
    struct stat entry {};
    struct stat target {};
    return ::lstat(native.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) &&
           ::stat(native.c_str(), &target) != 0 && errno == ENOENT;
}

// Whether the folder that would hold `native` is there (so an ENOENT in making it was not about
// a missing folder on the way).
bool parentExists(const std::string& native) {
    // Trailing slashes are trimmed but a lone "/" is kept. The parent is then everything before
    // the last slash: "/tmp/a/" gives "/tmp", "/a" gives "/", and "a" gives ".".
    std::string path = native;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string failureReason(Failure failure, std::string_view cp932Object, int error) {
    // Only ENOENT on a named object is looked into further. Every other error, and StartProgram
    // with any error, takes the table's reason directly.
    if (error != ENOENT || cp932Object.empty() || failure == Failure::StartProgram) return errorReason(error);
    try {
        const std::string native = toUtf8(cp932Object);
        if (danglingLink(native)) return danglingLinkReason();
        // ENOENT while making an entry whose parent folder exists means that place refuses new
        // entries, not that a folder on the way is missing.
        if (failure == Failure::CreateFolder && parentExists(native))
            return ansi("この場所にはフォルダを作成できません。");
        if (failure == Failure::CreateFile && parentExists(native))
            return ansi("この場所にはファイルを作成できません。");
    } catch (...) {
        // A name that cannot be converted: the table's reason.
    }
    return errorReason(error);
}

std::string notAFileReason(std::string_view cp932Path) {
    const std::string native = toUtf8(cp932Path);
    struct stat st {};
    if (native.empty()) return errorReason(ENOENT);
    // errno is saved at once because danglingLink calls lstat and stat again, which may overwrite
    // it before the reason is chosen.
    if (::stat(native.c_str(), &st) != 0) {
        const int error = errno;
        return error == ENOENT && danglingLink(native) ? danglingLinkReason() : errorReason(error);
    }
    if (S_ISDIR(st.st_mode)) return errorReason(EISDIR);
    // Whatever exists but is neither a folder nor a regular file, such as a pipe, device or
    // socket, is reported with EINVAL's sentence.
    if (!S_ISREG(st.st_mode)) return errorReason(EINVAL);
    // access checks read permission for the process's real user and group ids; its errno is handed
    // to the table.
    if (::access(native.c_str(), R_OK) != 0) return errorReason(errno);
    return {};
}

std::string failureHeadline(Failure failure, std::string_view cp932Object) {
    const FailureWords words = wordsOf(failure);
    return ansi(words.japaneseHead) + std::string(cp932Object) + ansi(words.japaneseTail);
}

std::string failureMessage(Failure failure, std::string_view cp932Object, std::string_view cp932Reason) {
    std::string text = failureHeadline(failure, cp932Object);
    // An empty reason leaves the headline alone. Otherwise the reason follows on its own line
    // after "\r\n".
    if (!cp932Reason.empty()) text += "\r\n" + std::string(cp932Reason);
    return text;
}

std::string failureMessage(Failure failure, std::string_view cp932Object, int error) {
    return failureMessage(failure, cp932Object, failureReason(failure, cp932Object, error));
}

std::string failureDetail(Failure failure, std::string_view cp932Object, int error) {
    // strerror supplies the system's English words for the trace, never the Japanese text.
    return failureDetail(failure, cp932Object, std::string_view(std::strerror(error)));
}

std::string failureDetail(Failure failure, std::string_view cp932Object, std::string_view utf8Words) {
    return std::string(wordsOf(failure).english) + " \"" + toUtf8(cp932Object) +
           "\": " + std::string(utf8Words);
}

// The reason is computed once, so the message's last line and reason() of the IoError are the same
// text. The second form uses the caller's reason in both places.
IoError ioFailure(Failure failure, std::string_view cp932Object, int error) {
    return ioFailure(failure, cp932Object, error, failureReason(failure, cp932Object, error));
}

IoError ioFailure(Failure failure, std::string_view cp932Object, int error, const std::string& cp932Reason) {
    return IoError(failureMessage(failure, cp932Object, cp932Reason), error,
                   failureDetail(failure, cp932Object, error), cp932Reason);
}

// Unlike IoError, this error receives no separate reason; its message still holds the headline and
// failureReason's sentence.
SystemCallError systemCallFailure(Failure failure, std::string_view cp932Object, int error) {
    return SystemCallError(failureMessage(failure, cp932Object, error), error,
                           failureDetail(failure, cp932Object, error));
}

}  // namespace sorvane::platform
