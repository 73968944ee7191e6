#include "conversion/long_items_avx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct Written {
    std::string items;
    std::int32_t column;
    bool spilled;  // bytes past the last item's store span changed
};

Written write_batches(const std::vector<std::int32_t>& values, std::int32_t columns,
                      std::int32_t column)
{
    std::vector<unsigned char> bytes(values.size() * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t b = 0; b < 4; ++b)
            bytes[4 * i + b] =
                static_cast<unsigned char>(static_cast<std::uint32_t>(values[i]) >> (8 * b));
    std::vector<char> out(values.size() * 13 + 64, '#');
    char* end =
        write_long_items_avx2(out.data(), bytes.data(), values.size() / 8, columns, column);
    const char* last_start = end - 2;  // the shortest item with its separator: "0\t"
    bool spilled = false;
    for (const char* p = last_start + LONG_ITEMS_AVX2_WRITE_SPAN; p < out.data() + out.size(); ++p)
        spilled |= *p != '#';
    return {std::string(out.data(), end), column, spilled};
}

// The items as printf writes them, each with its separator.
std::string expected_items(const std::vector<std::int32_t>& values, std::int32_t columns,
                           std::int32_t& column)
{
    std::string text;
    for (std::int32_t value : values) {
        char item[16];
        int length = std::snprintf(item, sizeof item, "%li", static_cast<long>(value));
        text.append(item, static_cast<std::size_t>(length));
        text += column == columns ? "\r\n" : "\t";
        column = column == columns ? 1 : column + 1;
    }
    return text;
}

TEST(LongItemsAvx2, MatchesPrintfInEveryColumnLayout)
{
    if (!avx2_supported())
        GTEST_SKIP() << "no AVX2 here";

    // Every length and sign at each of the eight lanes, then random values of every length.
    std::vector<std::int32_t> values;
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t near : {power - 1, power, power + 1})
            for (std::int64_t signed_near : {near, -near})
                values.insert(values.end(), 9, static_cast<std::int32_t>(signed_near));
    values.insert(values.end(), 9, std::numeric_limits<std::int32_t>::min());
    values.insert(values.end(), 9, std::numeric_limits<std::int32_t>::max());
    std::mt19937 random(44);
    for (int i = 0; i < 200000; ++i) {
        auto magnitude = static_cast<std::int32_t>(random() >> (i % 32 + 1));
        values.push_back(random() % 2 == 0 ? magnitude : -magnitude);
    }
    values.resize(values.size() / 8 * 8);

    const std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
    struct Layout {
        std::int32_t columns;
        std::int32_t column;
    };
    const Layout layouts[] = {{1, 1}, {2, 1}, {2, 2}, {3, 2}, {5, 4}, {7, 7}, {8, 3}, {9, 9},
                              {16, 12}, {1000, 997}, {maximum, maximum - 5}, {maximum, 1}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.columns) + " columns from column " +
                     std::to_string(layout.column));
        std::int32_t column = layout.column;
        std::string expected = expected_items(values, layout.columns, column);
        Written got = write_batches(values, layout.columns, layout.column);
        auto differs = std::mismatch(got.items.begin(), got.items.end(), expected.begin(),
                                     expected.end());
        auto at = static_cast<std::size_t>(differs.first - got.items.begin());
        EXPECT_EQ(got.items.substr(at, 40), expected.substr(at, 40)) << "from byte " << at;
        EXPECT_EQ(got.column, column);
        EXPECT_FALSE(got.spilled);
    }
}

}  // namespace
