/*
 * Adapts a QComboBox to ProgramTitleList so that LoadProgramTable can fill it; each call forwards
 * to the box.
 */
#include "lib/link/combo_titles.h"

#include <QComboBox>
#include <algorithm>

#include "platform/core/cp932.h"

namespace sorvane::lib {

void ComboTitles::clear() {
    combo_->clear();
}

void ComboTitles::add(const std::string& title) {
    combo_->addItem(platform::qs(title));
}

void ComboTitles::selectItem(int index) {
    // setCurrentIndex(-1) clears the selection, for example on an empty list.
    combo_->setCurrentIndex(index < combo_->count() ? index : -1);
}

void ComboTitles::setDropDownCount(int count) {
    combo_->setMaxVisibleItems(std::max(count, 1));
}

}  // namespace sorvane::lib
