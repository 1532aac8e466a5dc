/*
 * Tests GridAxis, which keeps one size per index along an axis and answers questions about runs of
 * entries, each followed by a gap. These questions are the total span of a range, which entry
 * covers an offset, how far back a run can reach from a last entry, and how many entries fit from
 * a start. A hand-worked test checks exact answers for four sizes. A randomized test applies
 * hundreds of assign, resize and setSize changes and, after each, compares every answer with
 * Added, which recomputes it by summing the sizes one by one.
 */
#include "platform/gridbase/grid_axis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace sorvane::platform {
namespace {

// Sizes 20, 0, 5 and 100 with a one-pixel line after each: the entries cover the pixels 0-20,
// 21, 22-27 and 28-128.
TEST(GridAxisTest, AnswersForAFewSizesWithLines) {
    GridAxis axis;
    axis.assign(4, 20);
    axis.setSize(1, 0);
    axis.setSize(2, 5);
    axis.setSize(3, 100);
    // Each entry counts its size plus the gap: 21 + 1 + 6 + 101 = 129.
    EXPECT_EQ(axis.span(0, 4, 1), 129);
    EXPECT_EQ(axis.span(1, 3, 1), 7);
    // An empty range spans nothing.
    EXPECT_EQ(axis.span(2, 2, 1), 0);

    // Offsets count from the start of entry `from`. Pixel 20 is entry 0's line, so it still
    // belongs to entry 0.
    EXPECT_EQ(axis.indexAt(0, 1, 20), 0);
    // A zero-size entry still owns its one-pixel line, here pixel 21.
    EXPECT_EQ(axis.indexAt(0, 1, 21), 1);
    EXPECT_EQ(axis.indexAt(0, 1, 27), 2);
    EXPECT_EQ(axis.indexAt(0, 1, 128), 3);
    // Offsets at or past the total span, or negative, give -1.
    EXPECT_EQ(axis.indexAt(0, 1, 129), -1);
    EXPECT_EQ(axis.indexAt(0, 1, -1), -1);
    // Counting from entry 2, its 6 pixels cover offsets 0-5, so offset 6 falls in entry 3.
    EXPECT_EQ(axis.indexAt(2, 1, 6), 3);

    // Entries 2-3 take 6 + 101 = 107. Adding entry 1 would need 108, so the run starts at 2.
    EXPECT_EQ(axis.firstOfRunEndingAt(0, 3, 1, 107), 2);
    EXPECT_EQ(axis.firstOfRunEndingAt(0, 3, 1, 108), 1);
    // The last entry is always returned, even when it alone exceeds the room.
    EXPECT_EQ(axis.firstOfRunEndingAt(0, 3, 1, 50), 3);  // not even the last one fits
    // The run never reaches back before `from`, however much room there is.
    EXPECT_EQ(axis.firstOfRunEndingAt(2, 3, 1, 500), 2);

    // Entries 0 and 1 take 21 + 1 = 22 pixels. Entry 2 would bring the total to 28, more than 27.
    EXPECT_EQ(axis.countFitting(0, 1, 27), 2);
    EXPECT_EQ(axis.countFitting(0, 1, 28), 3);
    EXPECT_EQ(axis.countFitting(0, 1, 10), 0);
    // With no gap, the three entries from 1 take 105 pixels; the count stops at the end of the
    // axis.
    EXPECT_EQ(axis.countFitting(1, 0, 1000), 3);
}

// The same questions answered by adding the sizes up one by one.
struct Added {
    std::vector<int> sizes;

    // The total is summed in 64 bits, as GridAxis::span returns.
    std::int64_t span(int from, int to, int gap) const {
        std::int64_t total = 0;
        for (int i = from; i < to; ++i)
            total += sizes[static_cast<std::size_t>(i)] + gap;
        return total;
    }
    int firstOfRunEndingAt(int from, int last, int gap, std::int64_t room) const {
        // The run starts at `last` itself and steps back while the longer run still fits.
        int first = last;
        while (first > from && span(first - 1, last + 1, gap) <= room)
            --first;
        return first;
    }
    int countFitting(int from, int gap, std::int64_t room) const {
        int n = 0;
        // Entries are added while they remain and the running span stays within the room.
        while (from + n < static_cast<int>(sizes.size()) && span(from, from + n + 1, gap) <= room)
            ++n;
        return n;
    }
    int indexAt(int from, int gap, std::int64_t offset) const {
        if (offset < 0) return -1;
        for (int i = from; i < static_cast<int>(sizes.size()); ++i) {
            // Returns the first entry whose running end passes the offset.
            if (span(from, i + 1, gap) > offset) return i;
        }
        return -1;
    }
};

TEST(GridAxisTest, AfterEveryChangeTheAnswersAreThoseOfAddingTheSizesUp) {
    // A fixed seed makes a failing step reproducible from the trace below.
    std::mt19937 random(27);
    // Returns a value in [0, n), so n must be positive.
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    GridAxis axis;
    Added added;
    for (int step = 0; step < 300; ++step) {
        // Changes 0 and 1 rebuild or resize the axis; changes 2 and 3 alter one entry's size, so
        // about half the steps are setSize.
        const int change = below(4);
        if (change < 2) {
            const int count = 1 + below(40);
            const int size = below(30);
            if (change == 0) {
                axis.assign(count, size);
                added.sizes.assign(static_cast<std::size_t>(count), size);
            } else {
                axis.resize(count, size);
                added.sizes.resize(static_cast<std::size_t>(count), size);
            }
        } else if (!added.sizes.empty()) {
            const int index = below(static_cast<int>(added.sizes.size()));
            // A quarter of the changed sizes are 0, to exercise entries that hold only their gap.
            const int size = below(4) == 0 ? 0 : below(60);
            axis.setSize(index, size);
            added.sizes[static_cast<std::size_t>(index)] = size;
        }
        // The sizes are empty only before the first assign or resize, since every count drawn is
        // at least 1.
        if (added.sizes.empty()) continue;
        const int count = static_cast<int>(added.sizes.size());
        ASSERT_EQ(axis.count(), count);
        for (int check = 0; check < 20; ++check) {
            const int gap = below(3);
            const int from = below(count);
            // `last` lies in [from, count - 1].
            const int last = from + below(count - from);
            // Room runs from -10 to 389, so negative and too-small room is tested as well.
            const std::int64_t room = below(400) - 10;
            SCOPED_TRACE(testing::Message() << "step " << step << " from " << from << " last " << last
                                            << " gap " << gap << " room " << room);
            ASSERT_EQ(axis.span(from, last + 1, gap), added.span(from, last + 1, gap));
            ASSERT_EQ(axis.firstOfRunEndingAt(from, last, gap, room),
                      added.firstOfRunEndingAt(from, last, gap, room));
            ASSERT_EQ(axis.countFitting(from, gap, room), added.countFitting(from, gap, room));
            // The room also serves as the offset, so negative offsets are checked against Added's
            // -1.
            ASSERT_EQ(axis.indexAt(from, gap, room), added.indexAt(from, gap, room));
        }
    }
}

}  // namespace
}  // namespace sorvane::platform
