/*
 * Checks the writer of a single long against fixed texts and against snprintf, and the portable
 * digit routine against the SSE2 one. The bulk tests use fixed seeds, so a failure repeats on the
 * next run, and they count mismatches instead of asserting on each value.
 */
#include "conversion/items/long_item.h"
#include "conversion/items/decimal_digits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string formatted(std::int32_t value)
{
    // The writer returns the end of the item, and the string is built from that range, so no
    // terminator is relied on.
    char buffer[MAX_LONG_ITEM + 2];
    char* end = write_long_item(buffer, value);
    return {buffer, end};
}

TEST(LongItem, WritesEdgeValues)
{
    struct Case {
        std::int32_t value;
        const char* item;
    };
    // The minimum has a row of its own because its magnitude, 2147483648, does not fit in an
    // int32_t.
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {-1, "-1"},
        {9, "9"},
        {10, "10"},
        {-10, "-10"},
        {99, "99"},
        {100, "100"},
        {99999999, "99999999"},
        {100000000, "100000000"},  // the first with a digit above the eight-digit word
        {999999999, "999999999"},
        {1000000000, "1000000000"},
        {-1000000000, "-1000000000"},
        {std::numeric_limits<std::int32_t>::max(), "2147483647"},
        {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.value), c.item);
}

TEST(LongItem, MatchesSnprintf)
{
    // every length boundary, then random values of every length
    std::vector<std::int32_t> values;
    for (std::int64_t power = 1; power <= 1000000000; power *= 10)
        for (std::int64_t near : {power - 1, power, power + 1})
            values.push_back(static_cast<std::int32_t>(near));
    std::mt19937 random(42);
    for (int i = 0; i < 500000; ++i) {
        // A shift of 0 keeps all 32 bits, so the cast can also give negative values; a shift of 31
        // leaves just 0 or 1.
        values.push_back(static_cast<std::int32_t>(random() >> (i % 32)));  // of every length
    }

    int mismatches = 0;
    for (std::int32_t magnitude : values) {
        for (std::int32_t value : {magnitude, static_cast<std::int32_t>(-magnitude)}) {
            char buffer[MAX_LONG_ITEM + 8];
            // The writer may touch bytes after the item's end, but none from LONG_ITEM_WRITE_SPAN
            // on. Filling the buffer with '#', which no item contains, makes such a stray write
            // visible.
            std::memset(buffer, '#', sizeof buffer);
            char* end = write_long_item(buffer, value);
            char expected[16];
            std::snprintf(expected, sizeof expected, "%li", static_cast<long>(value));
            bool spilled = std::any_of(buffer + LONG_ITEM_WRITE_SPAN, std::end(buffer),
                                       [](char c) { return c != '#'; });
            // The count goes up only when the left side has found a mismatch, so every one is
            // counted while only the first ten are printed. The final check then reports the
            // total.
            if ((std::string(buffer, end) != expected || spilled) && ++mismatches <= 10)
                ADD_FAILURE() << "value " << value << ": got \"" << std::string(buffer, end) << "\""
                              << (spilled ? ", and bytes past the write span changed" : "");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

#if defined(__SSE2__)
// The portable words serve where SSE2 is missing, so nothing else here runs them.
TEST(LongItem, PortableDigitsMatchSse2)
{
    std::mt19937 random(43);
    int mismatches = 0;
    for (std::uint32_t i = 0; i < 1000000; ++i) {
        // The first number runs through 0 to 999999 in order, so its two leading digits of eight
        // stay zero; the random second one, below 100000000, exercises all eight places.
        std::uint32_t first = i;
        std::uint32_t second = random() % 100000000;
        EightDigitsPair portable = eight_digits_pair_portable(first, second);
        EightDigitsPair sse2 = eight_digits_pair_sse2(first, second);
        if ((portable.first != sse2.first || portable.second != sse2.second) && ++mismatches <= 10)
            ADD_FAILURE() << "digits of " << first << " and " << second;
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
