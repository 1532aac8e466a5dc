#pragma once
// The external text editor of the round trips that edit a copy and read it back (the editor
// window, the renamers): the editor must stay until the file is closed, since the program waits
// for it. When the settings name none, the suite's own editor Quirel is used: it sits beside every
// program, so a fresh machine needs nothing more.

#include <string>
#include <string_view>

namespace sorvane::lib {

// The editor used when the key Editor is missing or empty.
inline constexpr std::string_view kDefaultExternalEditor = "Quirel";

// The editor command of a setting: the setting trimmed, or kDefaultExternalEditor when it is empty.
std::string ExternalEditorCommand(std::string_view setting);

// The message when the editor could not be started (code page 932): it names the command, the
// reason, and the ini file and section whose key Editor sets it, e.g.
// "外部エディタ「gedit --wait」を起動できませんでした。" CR LF reason CR LF
// "設定ファイル <ini> の [<section>] の Editor に、閉じるまで戻らないエディタを書いてください
// （例: gedit --wait、kate --block、gvim -f）。空にすると Quirel を使います。"
std::string ExternalEditorNotStartedMessage(std::string_view command, std::string_view reason,
                                            std::string_view pathIni, std::string_view section);

}  // namespace sorvane::lib
