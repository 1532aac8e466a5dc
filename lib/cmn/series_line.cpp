/*
 * Builds the two-line series notice for each wording. Each line is converted by ansi and the lines
 * are joined with CR LF.
 */
#include "lib/cmn/about.h"
#include "platform/core/cp932.h"

namespace sorvane::lib {

using platform::ansi;

std::string SeriesLine(SeriesWording wording) {
    switch (wording) {
        case SeriesWording::LauncherPart:
            return ansi("このプログラムは Sorvane シリーズとして") + "\r\n" + ansi("公開されています ");
        case SeriesWording::Launcher:
            return ansi("このプログラムは Sorvaneのシリーズの一つ") + "\r\n" + ansi("として作られています ");
        case SeriesWording::Member:
            break;
    }
    // Member breaks out to this text, as does any value outside the enum.
    return ansi("このプログラムは Sorvaneシリーズの一つ") + "\r\n" + ansi("として公開されています ");
}

}  // namespace sorvane::lib
