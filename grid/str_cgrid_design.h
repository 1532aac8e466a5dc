#pragma once
// The design-time editor of a cell parameter's FontName: it offers the names of the cell fonts of
// the grid that owns the parameters being edited. Kept apart from any designer so that it can be
// driven directly; the Qt Designer plug-in shows it.

#include <functional>
#include <string>
#include <vector>

#include "grid/grid_export.h"
#include "grid/str_col_grid.h"

namespace sorvane::grid {

// How a property editor presents its property.
enum TPropertyAttribute : unsigned {
    paValueList = 1u << 0,    // a list of values to choose from
    paMultiSelect = 1u << 1,  // usable with several selected components
    paSortList = 1u << 2,     // the list is shown sorted
    paRevertable = 1u << 3,   // the value can be put back
};

class SORVANE_GRID_EXPORT TSCGCellFontNameProperty final {
public:
    // The cell parameters being edited (all of one grid); the first one decides the grid.
    explicit TSCGCellFontNameProperty(std::vector<TSCGCellParam*> selection);

    unsigned GetAttributes() const noexcept;
    // Passes the Name of every item of the grid's Fonts, in collection order.
    void GetValues(const std::function<void(const std::string&)>& proc) const;
    // The FontName of the first selected parameter ("" without a selection).
    std::string GetValue() const;
    // Sets FontName on every selected parameter (a name that Fonts does not hold is dropped).
    void SetValue(const std::string& value);

private:
    std::vector<TSCGCellParam*> selection_;
};

}  // namespace sorvane::grid
