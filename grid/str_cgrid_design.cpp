/*
 * Implements the FontName property editor over a stored list of selected cell parameters.
 * GetValues and GetValue read only through the first entry. They yield nothing, or an empty
 * string, when the list is empty, the first entry is null or it has no grid. SetValue writes to
 * every non-null entry.
 */
#include "grid/str_cgrid_design.h"

#include <utility>

namespace sorvane::grid {

TSCGCellFontNameProperty::TSCGCellFontNameProperty(std::vector<TSCGCellParam*> selection)
    : selection_(std::move(selection)) {}

unsigned TSCGCellFontNameProperty::GetAttributes() const noexcept {
    // The four flags are distinct bits, so the combined value is 1|2|4|8 = 15.
    return paValueList | paMultiSelect | paSortList | paRevertable;
}

void TSCGCellFontNameProperty::GetValues(const std::function<void(const std::string&)>& proc) const {
    if (selection_.empty() || selection_.front() == nullptr) return;
    const TStrColGrid* grid = selection_.front()->Grid();
    if (grid == nullptr) return;
    for (const std::string& name : fontNames(*grid))
        proc(name);
}

std::string TSCGCellFontNameProperty::GetValue() const {
    return selection_.empty() || selection_.front() == nullptr ? std::string()
                                                               : selection_.front()->FontName();
}

void TSCGCellFontNameProperty::SetValue(const std::string& value) {
    for (TSCGCellParam* param : selection_) {
        if (param != nullptr) param->SetFontName(value);
    }
}

}  // namespace sorvane::grid
