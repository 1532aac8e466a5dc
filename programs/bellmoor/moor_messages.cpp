/*
 * Builds Bellmoor's user-facing failure and progress messages as multi-line text. Each message
 * function hands its parts to lines, which drops empty parts and joins the rest with CR LF, so an
 * empty cause, reason or list leaves no line at all. The Japanese wording goes through ansi before
 * joining, while paths, URLs and reasons are passed in as given. unpackFailedMessage and
 * noTextMessage turn an unzip result into a cause the user can read.
 */
#include "programs/bellmoor/moor_messages.h"

#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"

namespace sorvane::bellmoor {

using platform::ansi;

namespace {

constexpr std::string_view kBreak = "\r\n";

// Empty parts are skipped before any break is added, so there is never a blank or leading line;
// {"a", "", "b"} gives "a\r\nb", and all-empty parts give "".
std::string lines(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += kBreak;
        text += part;
    }
    return text;
}

// Bytes in KB, at least 1 for any non-zero count.
std::string kilobytes(std::uint64_t bytes) {
    // Rounds up by adding 1023 first: 1 byte and 1024 bytes both give "1 KB", 1025 gives "2 KB",
    // and zero gives "0 KB".
    return platform::IntToStr(static_cast<long long>((bytes + 1023) / 1024)) + " KB";
}

}  // namespace

std::string folderMissingMessage(std::string_view key, const std::string& folder, const std::string& reason) {
    return lines({std::string(key) + ansi("指定の[ ") + folder + ansi(" ]ディレクトリはありません"),
                  ansi("正しいディレクトリを指定してください"), reason});
}

std::string dirZipMissingMessage(const std::string& folder, const std::string& reason) {
    return folderMissingMessage("DirZip", folder, reason);
}

std::string busyMessage(const std::string& fetchingUrl) {
    return lines({ansi("ZIP ファイルをダウンロード中です。終わってからもう一度選んでください"), fetchingUrl});
}

std::string fetchFailedMessage(const std::string& url, const std::string& cause) {
    return lines({ansi("ZIP ファイルをダウンロードできませんでした"), url, cause});
}

std::string emptyArchiveMessage(const std::string& url) {
    return lines(
        {ansi("ZIP ファイルをダウンロードできませんでした"), url, ansi("サーバーから何も届きませんでした")});
}

std::string saveFailedMessage(const std::string& path, const std::string& reason) {
    return lines({ansi("ZIP ファイルを保存できませんでした"), path, reason});
}

std::string unpackFailedMessage(const std::string& archivePath, const platform::UnzipResult& result) {
    // The library's own words (in English) are for the trace; the user reads the cause, and a
    // folder that cannot be used is named with the reason from the one table.
    std::string cause;
    // Done leaves the cause empty, so only the heading and the archive path remain.
    switch (result.status) {
        case platform::UnzipStatus::CannotOpenArchive:
            cause = ansi("ZIP ファイルではないか、壊れています");
            break;
        case platform::UnzipStatus::CannotUseFolder:
            // A folder that is a symbolic link is explained with the link reason rather than the
            // error code.
            cause = platform::failureMessage(
                platform::Failure::UseFolder, result.folder,
                result.folderIsLink ? platform::symbolicLinkReason() : platform::errorReason(result.error));
            break;
        case platform::UnzipStatus::TooManyEntries:
            cause = ansi("ファイルの数が多すぎます");
            break;
        case platform::UnzipStatus::Done:
            break;
    }
    return lines({ansi("ZIP ファイルを展開できませんでした"), archivePath, cause});
}

std::string noTextMessage(const std::string& archivePath, const platform::UnzipResult& result,
                          const platform::UnzipOptions& options) {
    // Only a .txt extension counts as text, compared after uppercasing, so "A.Txt" counts but
    // "a.text" does not.
    const auto isText = [](std::string_view name) {
        return platform::UpperCase(platform::ExtractFileExt(name)) == ".TXT";
    };
    std::vector<std::string> refused;
    // Each refused text entry is listed with its refusal reason, judged under the same options the
    // unpack used.
    for (const platform::RefusedEntry& entry : result.refused) {
        if (isText(entry.name))
            refused.push_back(entry.name + ansi("：") + platform::refusalReason(entry, options));
    }
    std::vector<std::string> deeper;
    // Every written path with a text extension is kept; the message presents these as texts
    // unpacked inside folders and not handed to the viewer.
    for (const std::string& path : result.written) {
        if (isText(path)) deeper.push_back(path);
    }
    // Names the first kTextsNamed, then how many more.
    const auto named = [](std::vector<std::string> texts) {
        // With N equal to kTextsNamed, N+3 texts keep the first N names and add one line counting
        // 3 more.
        if (texts.size() > kTextsNamed) {
            const std::size_t more = texts.size() - kTextsNamed;
            texts.resize(kTextsNamed);
            texts.push_back(ansi("ほか ") + std::to_string(more) + ansi(" 個"));
        }
        std::string text;
        for (const std::string& line : texts)
            text += (text.empty() ? "" : std::string(kBreak)) + line;
        return text;
    };
    // Neither refused nor written texts means the archive holds no text at all.
    if (refused.empty() && deeper.empty())
        return lines({ansi("ZIP ファイルにテキスト（.txt）がありません"), archivePath});
    // Refused texts decide the heading; with no written texts, the folder heading and list are
    // empty and vanish.
    return lines({refused.empty() ? ansi("ZIP ファイルのテキスト（.txt）はフォルダの中にだけあります")
                                  : ansi("ZIP ファイルのテキスト（.txt）を展開できませんでした"),
                  archivePath, named(refused),
                  deeper.empty() ? std::string()
                                 : ansi("フォルダの中に展開したテキスト（ビュアーには渡していません）:"),
                  named(deeper)});
}

std::string viewerMissingMessage(const std::string& bkView) {
    // An empty BkView is shown as a placeholder, so the second line is never dropped.
    return lines({ansi("ビュアーが見つかりません（INI ファイルの BkView）"),
                  bkView.empty() ? ansi("（未指定）") : bkView});
}

std::string viewerFailedMessage(const std::string& viewer, const std::string& text,
                                const std::string& reason) {
    return lines({ansi("ビュアーを起動できませんでした"), viewer, text, reason});
}

std::string treeTextFailedMessage(const std::string& url, const std::string& cause) {
    return lines({ansi("文書をダウンロードできませんでした"), url, cause});
}

std::string progressText(const std::string& name, std::uint64_t received, std::uint64_t total) {
    std::string text = ansi("ダウンロード中: ") + name + " " + kilobytes(received);
    // A total of 0 means the size is unknown, so only the count so far is shown; 2048 bytes of
    // 5000 give "2 KB / 5 KB".
    if (total > 0) text += " / " + kilobytes(total);
    return text;
}

}  // namespace sorvane::bellmoor
