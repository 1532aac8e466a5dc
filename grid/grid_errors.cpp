/*
 * Builds the message texts for the grid's errors. Each routine returns a fixed Japanese text
 * passed through ansi. Those that take a name put it in front of the text, and noParamAt puts the
 * column and row numbers into it. assignImpossible is the exception: it builds plain English text
 * around its two names and does not pass through ansi.
 */
#include "grid/grid_errors.h"

#include <cstdio>

#include "platform/core/cp932.h"

namespace sorvane::grid::texts {

using platform::ansi;

std::string cellOutOfGrid() {
    return ansi("ｾﾙ位置がｸﾞﾘｯﾄﾞの範囲を超えました。");
}

std::string indexOutOfRange() {
    return ansi("ｲﾝﾃﾞｯｸｽが範囲を超えました。");
}

std::string deleteUsedFont() {
    return ansi("使用中のﾌｫﾝﾄを削除しようとしました。");
}

std::string badRange() {
    return ansi("範囲が不正です");
}

std::string colBelowZero(const std::string& displayName) {
    return displayName + ansi(".Col の値が 0 を下まわりました");
}

std::string rowBelowZero(const std::string& displayName) {
    return displayName + ansi(".Row の値が 0 を下まわりました");
}

std::string fontWidthOutOfRange(const std::string& displayName) {
    return displayName + ansi(".FontWidth の値が範囲を超えました");
}

std::string paramNameNotFound(const std::string& name) {
    return name + ansi(" はセルパラメータの中にありません");
}

std::string noParamAt(int col, int row) {
    // "列 %d, 行%d にはセルパラメータがありません"
    char numbers[2][16];
    // Each number gets its own 16-byte buffer, which holds the decimal form of any int with its
    // sign. For col 3, row 7 the pieces join as "列 3, 行7" followed by the rest of the text, with
    // no space after 行, matching the format shown above.
    std::snprintf(numbers[0], sizeof numbers[0], "%d", col);
    std::snprintf(numbers[1], sizeof numbers[1], "%d", row);
    return ansi("列 ") + numbers[0] + ", " + ansi("行") + numbers[1] +
           ansi(" にはセルパラメータがありません");
}

std::string fontNameEmpty() {
    return ansi("フォント名は空にできません");
}

std::string fontNameInUse() {
    return ansi("このフォント名はすでに使用されています");
}

std::string fontNameNotInFonts() {
    return ansi("CellParams で指定されたフォント名が Fonts に登録されていません");
}

std::string assignImpossible(const std::string& source, const std::string& target) {
    return "Cannot assign a " + source + " to a " + target;
}

}  // namespace sorvane::grid::texts
