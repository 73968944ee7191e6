/*
 * Compares the AVX2 batch writer with snprintf over boundary and random longs, in a range of
 * column layouts. The values and their expected texts are built side by side in the same order,
 * then handed to expect_batches_write in one call.
 */
#include "conversion/items/avx2_supported.h"
#include "conversion/items/long_items_avx2.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(LongItemsAvx2, MatchesPrintfInEveryColumnLayout)
{
    // The check comes before anything else because the writer's instructions would fault on a
    // processor without AVX2.
    if (!avx2_supported())
        GTEST_SKIP() << "no AVX2 here";

    // Every length and sign at each of the eight lanes, then random values of every length.
    std::vector<int> values;
    // Nine copies cover all eight lanes from any starting lane and shift the next value's run by
    // one.
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t near : {power - 1, power, power + 1})
            for (std::int64_t signed_near : {near, -near})
                values.insert(values.end(), 9, static_cast<int>(signed_near));
    values.insert(values.end(), 9, std::numeric_limits<int>::min());
    values.insert(values.end(), 9, std::numeric_limits<int>::max());
    std::mt19937 random(44);
    for (int i = 0; i < 200000; ++i) {
        auto magnitude = static_cast<int>(random() >> (i % 32 + 1));
        values.push_back(random() % 2 == 0 ? magnitude : -magnitude);
    }
    // Cuts 200558 values to 200552, a whole number of eights; the texts are made afterwards, so
    // both lists have equal length.
    values.resize(values.size() / 8 * 8);
    std::vector<std::string> items;
    for (int value : values) {
        char item[16];
        int length = std::snprintf(item, sizeof item, "%li", static_cast<long>(value));
        items.emplace_back(item, static_cast<std::size_t>(length));
    }

    const std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
    // In each layout the second number lies between 1 and the first. The pairs built on the 32-bit
    // maximum catch sums that overflow: maximum - 5 plus a batch of eight no longer fits.
    expect_batches_write(write_long_items_avx2, zeb_longs(values), 32, LONG_ITEMS_AVX2_WRITE_SPAN,
                         items,
                         {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {5, 4}, {7, 7}, {8, 3}, {9, 9}, {16, 12},
                          {1000, 997}, {maximum, maximum - 5}, {maximum, 1}});
}

}  // namespace
