/*
 * Builds the external editor's command from a setting, and the Japanese message shown when that
 * command did not start. Both name kDefaultExternalEditor: the command falls back to it, and the
 * message tells that an empty key uses it.
 */
#include "lib/cmn/external_editor.h"

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::lib {

std::string ExternalEditorCommand(std::string_view setting) {
    // A setting of nothing but blanks trims to empty and so gives the default editor.
    std::string command = platform::Trim(setting);
    return command.empty() ? std::string(kDefaultExternalEditor) : command;
}

std::string ExternalEditorNotStartedMessage(std::string_view command, std::string_view reason,
                                            std::string_view pathIni, std::string_view section) {
    std::string text = platform::ansi("外部エディタ「") + std::string(command) +
                       platform::ansi("」を起動できませんでした。") + "\r\n";
    // An empty reason adds no line, so the text goes straight from the command line to the
    // settings hint.
    if (!reason.empty()) text += std::string(reason) + "\r\n";
    text += platform::ansi("設定ファイル ") + std::string(pathIni) + platform::ansi(" の [") +
            std::string(section) +
            platform::ansi("] の Editor に、閉じるまで戻らないエディタを書いてください") + "\r\n" +
            platform::ansi("（例: gedit --wait、kate --block、gvim -f）。空にすると ") +
            std::string(kDefaultExternalEditor) + platform::ansi(" を使います。");
    return text;
}

}  // namespace sorvane::lib
