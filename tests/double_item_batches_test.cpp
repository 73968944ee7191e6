#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "tests/test_support.h"
#include "tools/hard_doubles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The several-at-a-time paths must write exactly what the one-at-a-time formatter
// writes, whose exactness its own tests establish. A batch with a value a path
// cannot take goes one at a time, so such values are mixed in at every lane of
// the widest batch, and so are those a path takes its own way: zero of either
// sign, the edges of every decade, three-digit exponents beside two-digit ones.
std::vector<double> hard_values()
{
    const double infinity = std::numeric_limits<double>::infinity();
    const double unusual[] = {
        0.0, -0.0, infinity, -infinity, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(), -2.5e-310,
        9.99999999999996e20, -9.99999999999999e-5,  // round up into the next decade
        9.9999999999995e99, 1e100, -1e-100,  // exponents of two digits and of three
        -9.9999999999995e-100,                // a carry from three exponent digits to two
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
        1000000000000.5, 12345678901225.0};  // ties below 1e13 and from 1e13 up
    std::vector<double> values;
    for (double value : unusual)
        for (int lane = 0; lane < 8; ++lane) {
            values.insert(values.end(), {1.5, -2.25, 3e100, -4e-100, 5e-5, -6e13, 7e99, -8e-99});
            values[values.size() - 8 + static_cast<std::size_t>(lane)] = value;
        }
    std::mt19937_64 random(45);
    for (int k = -323; k <= 308; ++k) {
        double power = nearest_power_of_ten(k);
        for (double value : {std::nextafter(power, 0.0), power, std::nextafter(power, infinity)})
            values.insert(values.end(), {value, -value});
        values.push_back(near_midpoint(random, k));
        values.push_back(tie_below_1e13(random, static_cast<int>(random() % (MAX_TIE_SCALE + 1))));
        values.push_back(tie_from_1e13(random, static_cast<int>(random() % MAX_TIE_DROPPED) + 1));
    }
    for (int i = 0; i < 200000; ++i)
        values.push_back(std::bit_cast<double>(random()));  // NaNs and all
    for (int i = 0; i < 20000; ++i) {  // zeros and negative values among measurement-like ones
        double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 60) - 80);
        values.push_back(random() % 7 == 0 ? 0.0 : random() % 2 == 0 ? value : -value);
    }
    values.resize(values.size() / 8 * 8);
    return values;
}


BatchValues hard_values_and_items()
{
    BatchValues values;
    values.bytes = zeb_doubles(hard_values());
    values.items = items_of(values.bytes, Double);
    return values;
}

const BatchPath AVX2_PATH = {"AVX2", avx2_supported, write_double_items_avx2, 32,
                             DOUBLE_ITEMS_AVX2_WRITE_SPAN};

void expect_matches_items_one_by_one(const BatchPath& path)
{
    expect_batches_write(path, hard_values_and_items,
                         {{1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}, {7, 6}, {8, 8}, {9, 2},
                          {17, 16}, {1000, 998}});
}

// No batch: nothing read, nothing written, even where fewer bytes than a batch
// follow (the sanitizer build sees a read past the values).
TEST(DoubleItemBatches, NoBatchReadsAndWritesNothing)
{
    const BatchPath paths[] = {
        AVX2_PATH,
        {"AVX-512", avx512_supported, write_double_items_avx512, 64, DOUBLE_ITEMS_AVX512_WRITE_SPAN},
    };
    for (const BatchPath& path : paths) {
        if (!path.supported())
            continue;
        const std::vector<unsigned char> value(8, 0x40);
        char out[1] = {'x'};
        std::int32_t column = 2;
        EXPECT_EQ(path.write(out, value.data(), 0, 3, column), out) << path.name;
        EXPECT_EQ(column, 2) << path.name;
        EXPECT_EQ(out[0], 'x') << path.name;
    }
}

TEST(DoubleItemsAvx2, MatchesTheItemsOneByOne)
{
    expect_matches_items_one_by_one(AVX2_PATH);
}

// The first batches of a run in which each batch takes a way of its own: exact
// ties below 1e13 and from 1e13 up, in the binade's decade and the next, with and
// without a carry into the next decade; a NaN, a subnormal; a carry into and out
// of three exponent digits; zero of either sign.
template <std::size_t batches>
BatchValues first_batches()
{
    const std::vector<double> values = {
        1.5, 12345678901225.0, -0.0, -9.9999999999995e-100,
        std::numeric_limits<double>::quiet_NaN(), 2.5, -1e-300, 1e300,
        1000000000000.5, -12345678901235.0, 9.9999999999995e99, 1e22,
        -123.456, 5e-324, 0.0, 99999999999995.0,
        1e-5, 123456789012345.0, std::numeric_limits<double>::max(), -0.5,
        -99999999999995.0, 0.1, std::numeric_limits<double>::min(), 9999999999999.5};
    BatchValues first;
    first.bytes = zeb_doubles({values.begin(), values.begin() + 4 * batches});
    first.items = items_of(first.bytes, Double);
    return first;
}

// The path runs as a pipeline, several batches deep: with fewer batches than its
// depth, and with each way at each depth, it must write each batch's own items.
TEST(DoubleItemsAvx2, FewBatches)
{
    const std::vector<Layout> layouts = {{1, 1}, {3, 2}, {17, 15}};
    expect_batches_write(AVX2_PATH, first_batches<1>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<2>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<3>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<4>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<5>, layouts);
    expect_batches_write(AVX2_PATH, first_batches<6>, layouts);
}

TEST(DoubleItemsAvx512, MatchesTheItemsOneByOne)
{
    expect_matches_items_one_by_one({"AVX-512", avx512_supported, write_double_items_avx512, 64,
                                     DOUBLE_ITEMS_AVX512_WRITE_SPAN});
}

}  // namespace
