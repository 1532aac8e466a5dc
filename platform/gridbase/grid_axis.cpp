/*
 * Keeps each entry's size beside a binary indexed tree in which sums_[i] holds the sizes of
 * entries i - lowestBit(i) through i - 1. Prefix sums walk down the tree, one size change walks up
 * it, and the count-changing calls rebuild it in one pass. The three questions are binary searches
 * whose every probe is a span of two prefix sums.
 */
#include "platform/gridbase/grid_axis.h"

#include <algorithm>

namespace sorvane::platform {

namespace {

// The smallest k in [low, high) for which `holds` is true, `holds` being false up to some k and
// true from there on; `high` when it never holds.
template <typename Predicate>
int firstWhere(int low, int high, Predicate holds) {
    while (low < high) {
        // Written so that low + high cannot overflow; the answer always stays within [low, high].
        const int middle = low + (high - low) / 2;
        if (holds(middle)) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

constexpr std::size_t lowestBit(std::size_t i) noexcept {
    // The lowest set bit, i & -i for unsigned values: 12 gives 4.
    return i & (~i + 1);
}

}  // namespace

void GridAxis::assign(int count, int size) {
    // A negative count leaves the axis empty.
    sizes_.assign(static_cast<std::size_t>(std::max(count, 0)), size);
    sumAgain();
}

void GridAxis::resize(int count, int size) {
    sizes_.resize(static_cast<std::size_t>(std::max(count, 0)), size);
    sumAgain();
}

void GridAxis::setSize(int index, int size) {
    // The index is not checked; the difference is taken in 64 bits so it cannot overflow.
    const std::int64_t change = static_cast<std::int64_t>(size) - sizes_[static_cast<std::size_t>(index)];
    sizes_[static_cast<std::size_t>(index)] = size;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < sums_.size(); i += lowestBit(i))
        sums_[i] += change;
}

void GridAxis::sumAgain() {
    sums_.assign(sizes_.size() + 1, 0);
    // A linear build: each node takes its own size, then passes its finished total to its parent i
    // + lowestBit(i).
    for (std::size_t i = 1; i < sums_.size(); ++i) {
        sums_[i] += sizes_[i - 1];
        const std::size_t parent = i + lowestBit(i);
        if (parent < sums_.size()) sums_[parent] += sums_[i];
    }
}

std::int64_t GridAxis::sizesBefore(int end) const {
    std::int64_t sum = 0;
    // The end is clamped to [0, count()]; end 7 adds sums_[7], sums_[6] and sums_[4].
    for (auto i = static_cast<std::size_t>(std::clamp(end, 0, count())); i > 0; i -= lowestBit(i))
        sum += sums_[i];
    return sum;
}

std::int64_t GridAxis::span(int from, int to, int gap) const {
    return sizesBefore(to) - sizesBefore(from) + static_cast<std::int64_t>(gap) * (to - from);
}

int GridAxis::firstOfRunEndingAt(int from, int last, int gap, std::int64_t room) const {
    if (last <= from) return last;
    // The span shrinks as k grows, so the predicate turns true once; when not even entry last fits
    // the search gives last + 1, which min brings back to last.
    const int first = firstWhere(from, last + 1, [&](int k) { return span(k, last + 1, gap) <= room; });
    return std::min(first, last);
}

int GridAxis::countFitting(int from, int gap, std::int64_t room) const {
    if (from < 0 || from >= count()) return 0;
    // The first number of entries that no longer fits, less one.
    return firstWhere(1, count() - from + 1, [&](int n) { return span(from, from + n, gap) > room; }) - 1;
}

int GridAxis::indexAt(int from, int gap, std::int64_t offset) const {
    if (offset < 0 || from < 0 || from >= count()) return -1;
    // With sizes 10 and 10 and gap 1, offset 10 is entry 0's gap and stays in entry 0, and offset
    // 11 is entry 1.
    const int index = firstWhere(from, count(), [&](int i) { return span(from, i + 1, gap) > offset; });
    return index < count() ? index : -1;
}

}  // namespace sorvane::platform
