#pragma once
// The sizes of a grid's columns or of its rows, with running sums kept beside them: where an entry
// lies, which entry holds a pixel and how many entries fit in a space are answered in logarithmic
// time however many entries there are, so a grid of a million rows scrolls to its last row as fast
// as to its next page. A change of one size updates the sums in logarithmic time; a change of the
// count sums them again once.
//
// Every entry is followed by `gap` pixels of grid line, which the caller gives with each question
// (the grid's options decide whether the lines are drawn).

#include <cstdint>
#include <vector>

namespace sorvane::platform {

class GridAxis final {
public:
    int count() const noexcept { return static_cast<int>(sizes_.size()); }
    // The size of entry `index` (0 <= index < count()).
    int size(int index) const { return sizes_[static_cast<std::size_t>(index)]; }

    // `count` entries, each of `size`.
    void assign(int count, int size);
    // Keeps the first entries; entries added get `size`.
    void resize(int count, int size);
    void setSize(int index, int size);

    // Pixels from the start of entry `from` to the start of entry `to` (from <= to), gaps included.
    std::int64_t span(int from, int to, int gap) const;
    // The first entry of the longest run ending with entry `last` that fits in `room` pixels: the
    // smallest first in [from, last] with span(first, last + 1) <= room; `last` when not even it
    // fits.
    int firstOfRunEndingAt(int from, int last, int gap, std::int64_t room) const;
    // How many entries from `from` on fit, one after the other, in `room` pixels.
    int countFitting(int from, int gap, std::int64_t room) const;
    // The entry that holds pixel `offset` counted from the start of entry `from` (an entry holds its
    // gap too); -1 for a negative offset or one past the last entry.
    int indexAt(int from, int gap, std::int64_t offset) const;

private:
    // Sum of the sizes of the entries before `end`.
    std::int64_t sizesBefore(int end) const;
    void sumAgain();

    std::vector<int> sizes_;
    std::vector<std::int64_t> sums_;  // a binary indexed tree over sizes_ (entry i at sums_[i + 1])
};

}  // namespace sorvane::platform
