#pragma once
// The errors of the string column grid, with their Japanese texts (code page 932). Range errors
// and base errors are told apart as the class library did.

#include <string>

#include "grid/grid_export.h"
#include "platform/core/errors.h"

namespace sorvane::grid {

// A value outside its range (the class library's range error).
class SORVANE_GRID_EXPORT GridRangeError final : public platform::ComponentError {
public:
    using platform::ComponentError::ComponentError;
};

// Any other refusal of the grid (the class library's base error).
class SORVANE_GRID_EXPORT GridError final : public platform::ComponentError {
public:
    using platform::ComponentError::ComponentError;
};

namespace texts {
std::string cellOutOfGrid();    // "ｾﾙ位置がｸﾞﾘｯﾄﾞの範囲を超えました。"
std::string indexOutOfRange();  // "ｲﾝﾃﾞｯｸｽが範囲を超えました。"
std::string deleteUsedFont();   // "使用中のﾌｫﾝﾄを削除しようとしました。"
std::string badRange();         // "範囲が不正です"
std::string colBelowZero(const std::string& displayName);
std::string rowBelowZero(const std::string& displayName);
std::string fontWidthOutOfRange(const std::string& displayName);
std::string paramNameNotFound(const std::string& name);
std::string noParamAt(int col, int row);
std::string fontNameEmpty();  // "フォント名は空にできません"
std::string fontNameInUse();  // "このフォント名はすでに使用されています"
std::string fontNameNotInFonts();  // "CellParams で指定されたフォント名が Fonts に登録されていません"
std::string assignImpossible(const std::string& source, const std::string& target);
}  // namespace texts

}  // namespace sorvane::grid
