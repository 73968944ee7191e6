#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {


BatchValues values_and_printf_items()
{
    // Every length and sign at each of the sixteen lanes, then random values of every length.
    std::vector<int> values;
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t near : {power - 1, power, power + 1})
            for (std::int64_t signed_near : {near, -near})
                values.insert(values.end(), 17, static_cast<int>(signed_near));
    values.insert(values.end(), 17, std::numeric_limits<int>::min());
    values.insert(values.end(), 17, std::numeric_limits<int>::max());
    // Next to powers of two, which a conversion to single precision may round up to.
    for (std::int64_t power = 2; power <= std::numeric_limits<int>::max(); power *= 2)
        for (std::int64_t near : {power - 1, power + 1})
            for (std::int64_t signed_near : {near, -near})
                values.insert(values.end(), 17, static_cast<int>(signed_near));
    std::mt19937 random(44);
    for (int i = 0; i < 200000; ++i) {
        auto magnitude = static_cast<int>(random() >> (i % 32 + 1));
        values.push_back(random() % 2 == 0 ? magnitude : -magnitude);
    }
    values.resize(values.size() / 16 * 16);
    std::vector<std::string> items;
    for (int value : values) {
        char item[16];
        int length = std::snprintf(item, sizeof item, "%li", static_cast<long>(value));
        items.emplace_back(item, static_cast<std::size_t>(length));
    }
    return {zeb_longs(values), std::move(items)};
}

void expect_matches_printf_in_every_column_layout(const BatchPath& path)
{
    const std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
    // The builder is passed uncalled, so values exist only once the helper asks for them.
    expect_batches_write(path, values_and_printf_items,
                         {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {5, 4}, {7, 7}, {8, 3}, {9, 9}, {12, 5},
                          {15, 15}, {16, 12}, {17, 3}, {1000, 997}, {maximum, maximum - 5},
                          {maximum, 1}});
}

const BatchPath AVX2_PATH = {"AVX2", avx2_supported, write_long_items_avx2, 32,
                             LONG_ITEMS_AVX2_WRITE_SPAN};

TEST(LongItemsAvx2, MatchesPrintfInEveryColumnLayout)
{
    expect_matches_printf_in_every_column_layout(AVX2_PATH);
}

// The first batches of values of every length and sign.
template <std::size_t batches>
BatchValues first_batches()
{
    std::vector<int> values;
    for (std::size_t i = 0; i < 8 * batches; ++i) {
        const auto length = static_cast<int>(i * 7 % 10);  // digits less one
        int value = 1;
        for (int d = 0; d < length; ++d)
            value = value * 10 + static_cast<int>(i % 10);
        values.push_back(i % 3 == 0 ? -value : value);
    }
    BatchValues first;
    first.bytes = zeb_longs(values);
    first.items = items_of(first.bytes, Long);
    return first;
}

// The path runs as a pipeline, several batches deep: with fewer batches than its
// depth it must write each batch's own items.
TEST(LongItemsAvx2, FewBatches)
{
    const std::vector<Layout> layouts = {{1, 1}, {3, 2}, {17, 15}};
    expect_batches_write(AVX2_PATH, first_batches<1>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<2>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<3>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<4>, layouts);
}

TEST(LongItemsAvx512, MatchesPrintfInEveryColumnLayout)
{
    expect_matches_printf_in_every_column_layout({"AVX-512", avx512_supported,
                                                  write_long_items_avx512, 64,
                                                  LONG_ITEMS_AVX512_WRITE_SPAN});
}

}  // namespace
