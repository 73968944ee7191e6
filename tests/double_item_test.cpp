#include "conversion/items/double_item.h"
#include "conversion/items/exact_midpoint.h"
#include "conversion/items/significand_text.h"
#include "tools/hard_doubles.h"
#include "tools/reference_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::string formatted(double value)
{
    char buffer[MAX_DOUBLE_ITEM + 2];
    char* end = write_double_item(buffer, value);
    return {buffer, end};
}

double from_bits(std::uint64_t bits)
{
    return std::bit_cast<double>(bits);
}

// The values and their neighbours up to `ulps` steps away on either side.
std::vector<double> with_neighbours(const std::vector<double>& values, int ulps)
{
    std::vector<double> all;
    for (double value : values) {
        double below = value;
        double above = value;
        all.push_back(value);
        for (int i = 0; i < ulps; ++i) {
            below = std::nextafter(below, -INFINITY);
            above = std::nextafter(above, INFINITY);
            all.push_back(below);
            all.push_back(above);
        }
    }
    return all;
}

// Formats every value, and its negation, and compares with the reference. Also
// checks that nothing is written beyond DOUBLE_ITEM_WRITE_SPAN.
void expect_reference_items(const std::vector<double>& values)
{
    int mismatches = 0;
    for (double magnitude : values) {
        for (double value : {magnitude, -magnitude}) {
            char buffer[MAX_DOUBLE_ITEM + 8];
            std::memset(buffer, '#', sizeof buffer);
            char* end = write_double_item(buffer, value);
            std::string item(buffer, end);
            std::string expected = reference_double_item(value);
            bool spilled = std::any_of(buffer + DOUBLE_ITEM_WRITE_SPAN, std::end(buffer),
                                       [](char c) { return c != '#'; });
            if ((item != expected || spilled) && ++mismatches <= 10)
                ADD_FAILURE() << "value " << std::hexfloat << value << ": got \"" << item
                              << "\", expected \"" << expected << "\""
                              << (spilled ? ", and bytes past the write span changed" : "");
        }
    }
    EXPECT_EQ(mismatches, 0) << "of " << 2 * values.size() << " values";
}

TEST(DoubleItem, WritesTheTableExamples)
{
    struct Case {
        double value;
        const char* item;
    };
    const Case cases[] = {
        {1.0, "1.000000000000e+00"},
        {-2.5, "-2.500000000000e+00"},
        {1e100, "1.000000000000e+100"},
        {-1e-100, "-1.000000000000e-100"},
        {1000000000000.5, "1.000000000000e+12"},  // a tie below 1e13: to even
        {1000000000001.5, "1.000000000002e+12"},
        {12345678901225.0, "1.234567890123e+13"},  // a tie from 1e13 up: away from zero
        {-12345678901225.0, "-1.234567890123e+13"},
        {0.000123456789012345, "1.234567890123e-04"},
        {9.9999999999995, "1.000000000000e+01"},  // rounds into the next decade
        {9999999999999.5, "1.000000000000e+13"},  // a tie to even, into the next decade
        {99999999999995.0, "1.000000000000e+14"},  // a tie away from zero, into the next
        {0.0, "0.000000000000e+00"},
        {-0.0, "0.000000000000e+00"},
        {std::numeric_limits<double>::denorm_min(), "4.940656458412e-324"},
        {-DBL_MIN, "-2.225073858507e-308"},
        {DBL_MAX, "1.797693134862e+308"},
        {std::numeric_limits<double>::infinity(), "               Inf"},
        {-std::numeric_limits<double>::infinity(), "              -Inf"},
        {std::numeric_limits<double>::quiet_NaN(), "               NaN"},
        {-std::numeric_limits<double>::quiet_NaN(), "               NaN"},
        {from_bits(0x7FF0000000000001), "               NaN"},  // signalling, lowest payload
        {from_bits(0xFFFFFFFFFFFFFFFF), "               NaN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatted(c.value), c.item) << std::hexfloat << c.value;
}

TEST(DoubleItem, MatchesReferenceOnRandomBitPatterns)
{
    std::mt19937_64 random(20240601);
    std::vector<double> values;
    while (values.size() < 300000) {
        double value = from_bits(random());
        if (std::isfinite(value))
            values.push_back(std::fabs(value));
    }
    expect_reference_items(values);
}

TEST(DoubleItem, MatchesReferenceOnSubnormalsAndExtremes)
{
    std::mt19937_64 random(7);
    std::vector<double> values = {DBL_MIN, DBL_MAX, DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0)};
    for (int i = 0; i < 30000; ++i)
        values.push_back(from_bits(random() >> 12));
    for (int shift = 0; shift < 52; ++shift)  // every subnormal binade
        values.push_back(from_bits(std::uint64_t{1} << shift));
    expect_reference_items(with_neighbours(values, 3));
}

// Values whose decade or whose rounding changes within a few units: the exponent
// estimate and the product's split must agree with the exact answer on both sides.
TEST(DoubleItem, MatchesReferenceNearEveryPowerOfTen)
{
    std::vector<double> values;
    for (int k = -323; k <= 308; ++k)
        values.push_back(nearest_power_of_ten(k));
    expect_reference_items(with_neighbours(values, 40));
}

TEST(DoubleItem, MatchesReferenceNearThirteenDigitMidpoints)
{
    std::mt19937_64 random(13);
    std::vector<double> values;
    for (int k = -323; k <= 308; ++k)
        for (int i = 0; i < 120; ++i)
            values.push_back(near_midpoint(random, k));
    expect_reference_items(with_neighbours(values, 2));
}

TEST(DoubleItem, SettlesExactTiesOnBothSidesOfTenToThirteen)
{
    std::mt19937_64 random(1013);
    std::vector<double> ties;
    for (int s = 0; s <= MAX_TIE_SCALE; ++s)
        for (int i = 0; i < 400; ++i)
            ties.push_back(tie_below_1e13(random, s));
    for (int d = 1; d <= MAX_TIE_DROPPED; ++d)
        for (int i = 0; i < 2000; ++i)
            ties.push_back(tie_from_1e13(random, d));
    expect_reference_items(with_neighbours(ties, 1));
}

// The formatter only asks the exact comparison about values within 2^-50 or so of a
// midpoint, ties nearly all, so here it is asked about any value at every scale: the
// reference's 13 digits d must lie between the midpoints below and above them.
TEST(DoubleItem, ExactComparisonBracketsTheReferenceDigits)
{
    std::mt19937_64 random(5);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        double value = std::fabs(from_bits(random()));
        if (!std::isfinite(value) || value == 0)
            continue;
        std::string item = reference_double_item(value);
        std::string digits = item.substr(0, 1) + item.substr(2, 12);
        std::uint64_t d = std::strtoull(digits.c_str(), nullptr, 10);
        auto k = static_cast<int>(std::strtol(item.c_str() + 15, nullptr, 10));
        int e;
        auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(value, &e), 53));
        int below = compare_with_midpoint(m, e - 53, 12 - k, d - 1);
        int above = compare_with_midpoint(m, e - 53, 12 - k, d);
        if ((below < 0 || above > 0) && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << value << ": " << below << ", " << above;
    }
    EXPECT_EQ(mismatches, 0);
}

#if defined(__SSE2__)
// The portable words serve where SSE2 is missing, so nothing else here runs them.
TEST(DoubleItem, PortableSignificandTextMatchesSse2OnEveryDigitString)
{
    int mismatches = 0;
    auto compare = [&](std::uint32_t leading, std::uint32_t trailing) {
        char portable[16];
        char sse2[16];
        store_significand_text_portable(portable, leading, trailing);
        store_significand_text_sse2(sse2, leading, trailing);
        if (std::memcmp(portable, sse2, 15) != 0 && ++mismatches <= 10)
            ADD_FAILURE() << leading << " " << trailing << ": \"" << std::string(portable, 15)
                          << "\" and \"" << std::string(sse2, 15) << "\"";
    };
    // The lanes are independent: every leading part once, every trailing part once.
    for (std::uint32_t leading = 1000000; leading < 10000000; ++leading)
        compare(leading, leading % 1000000);
    for (std::uint32_t trailing = 0; trailing < 1000000; ++trailing)
        compare(1000000 + trailing, trailing);
    EXPECT_EQ(mismatches, 0);
}
#endif

}  // namespace
