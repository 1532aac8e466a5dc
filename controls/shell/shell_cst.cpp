/*
 * Supplies the clipboard format names used by shell drag and drop and the texts of the folder
 * controls' resource strings. Each text is passed through platform::ansi before it is returned.
 */
#include "controls/shell/shell_cst.h"

#include "platform/core/cp932.h"
#include "platform/shell/shell_clipboard.h"

namespace sorvane::controls {

// A function-local static, built on the first call from the platform's format names in the order
// of the struct's fields and shared by every later call; C++ makes that first construction
// thread-safe.
const TShellClipboardFormats& ShellClipboardFormats() {
    static const TShellClipboardFormats formats{
        platform::shellIdListFormat(), platform::shellIdListOffsetFormat(), platform::fileNameMapFormat(),
        platform::fileNameMapWFormat(), platform::performedDropEffectFormat()};
    return formats;
}

// Each of the twelve ids from SShellColName to SShellInvalidParam has its own case, and every
// other id reaches the default. A new string needs both a constant in the header and a case here.
std::string LoadShellStr(int id) {
    switch (id) {
        case SShellColName:
            return platform::ansi("名前");
        case SShellColSize:
            return platform::ansi("サイズ");
        case SShellColType:
            return platform::ansi("ファイルの種類");
        case SShellColModified:
            return platform::ansi("更新日時");
        case SShellColAttributes:
            return platform::ansi("属性");
        case SShellHintClose:
            return platform::ansi("このウインドウを閉じます。");
        case SShellHintSize:
            return platform::ansi("このウインドウのサイズを変更します。");
        case SShellHintMove:
            return platform::ansi("このウインドウを画面の別の位置に移動します。");
        case SShellHintMinimize:
            return platform::ansi("このウインドウを最小化します。");
        case SShellHintMaximize:
            return platform::ansi("このウインドウを最大化します。");
        case SShellHintRestore:
            return platform::ansi("このウインドウを通常の大きさに戻します。");
        case SShellInvalidParam:
            return platform::ansi("パラメータが不正です。");
        default:
            return {};
    }
}

}  // namespace sorvane::controls
