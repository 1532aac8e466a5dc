#pragma once
// The program table's titles in a combo box (the editor window's and the launcher's program lists).

#include <string>

#include "lib/link/ap00_link.h"

class QComboBox;

namespace sorvane::lib {

class ComboTitles final : public ProgramTitleList {
public:
    explicit ComboTitles(QComboBox* combo) : combo_(combo) {}
    void clear() override;
    void add(const std::string& title) override;
    // An index past the last item selects none.
    void selectItem(int index) override;
    // At least one row is shown when the list drops down.
    void setDropDownCount(int count) override;

private:
    QComboBox* combo_ = nullptr;
};

}  // namespace sorvane::lib
