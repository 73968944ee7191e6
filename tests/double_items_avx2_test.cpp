#include "conversion/items/avx2_supported.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "tests/test_support.h"
#include "tools/hard_doubles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The four-at-a-time path must write exactly what the one-at-a-time formatter
// writes, whose exactness its own tests establish; a batch with a value it cannot
// take goes one at a time, so such values are mixed in at every lane.
TEST(DoubleItemsAvx2, MatchesTheItemsOneByOne)
{
    if (!avx2_supported())
        GTEST_SKIP() << "no AVX2 here";

    const double infinity = std::numeric_limits<double>::infinity();
    const double unusual[] = {
        0.0, -0.0, infinity, -infinity, std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::denorm_min(), -2.5e-310,
        9.99999999999996e20, -9.99999999999999e-5,  // round up into the next decade
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min()};
    std::vector<double> values;
    for (double value : unusual)
        for (int lane = 0; lane < 4; ++lane) {
            values.insert(values.end(), {1.5, -2.25, 3e100, -4e-100});
            values[values.size() - 4 + static_cast<std::size_t>(lane)] = value;
        }
    std::mt19937_64 random(45);
    for (int k = -323; k <= 308; ++k) {
        double power = nearest_power_of_ten(k);
        for (double value : {std::nextafter(power, 0.0), power, std::nextafter(power, infinity)})
            values.insert(values.end(), {value, -value});
        values.push_back(near_midpoint(random, k));
        values.push_back(tie_below_1e13(random, static_cast<int>(random() % (MAX_TIE_SCALE + 1))));
    }
    for (int i = 0; i < 200000; ++i)
        values.push_back(std::bit_cast<double>(random()));  // NaNs and all
    values.resize(values.size() / 4 * 4);
    std::vector<std::string> items;
    for (double value : values) {
        char item[MAX_DOUBLE_ITEM + 2];
        items.emplace_back(item, write_double_item(item, value));
    }

    expect_batches_write(write_double_items_avx2, zeb_doubles(values), 32, DOUBLE_ITEM_WRITE_SPAN,
                         items, {{1, 1}, {2, 1}, {2, 2}, {3, 3}, {4, 2}, {5, 1}, {1000, 998}});
}

}  // namespace
