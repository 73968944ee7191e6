#include "conversion/items/wide_product.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

// The 32-bit targets take the product from halves; it must equal the 128-bit one
// wherever that exists, and known products everywhere.
TEST(WideProduct, HalvesGiveTheExactProduct)
{
    constexpr std::uint64_t max = ~std::uint64_t{0};
    struct Case {
        std::uint64_t a, b, high, low;
    };
    for (const Case& c : {Case{0, max, 0, 0}, Case{1, max, 0, max}, Case{max, max, max - 1, 1},
                          Case{std::uint64_t{1} << 63, 2, 1, 0},
                          Case{0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFE00000001},
                          Case{0x100000000, 0x100000000, 1, 0}}) {
        WideProduct p = multiply_by_halves(c.a, c.b);
        EXPECT_EQ(p.high, c.high) << c.a << " * " << c.b;
        EXPECT_EQ(p.low, c.low) << c.a << " * " << c.b;
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 1000000; ++i) {
        std::uint64_t a = random() >> (random() % 64);
        std::uint64_t b = random() >> (random() % 64);
        WideProduct halves = multiply_by_halves(a, b);
        WideProduct wide = multiply(a, b);
        ASSERT_EQ(halves.high, wide.high) << a << " * " << b;
        ASSERT_EQ(halves.low, wide.low) << a << " * " << b;
        // The low word is the ordinary product; the high word follows from it.
        ASSERT_EQ(halves.low, a * b);
    }
}

}  // namespace
