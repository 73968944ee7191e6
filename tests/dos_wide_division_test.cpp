// The DOS program's own 64-bit division helpers, built here on x86-64, where
// the compiler divides 64-bit numbers itself and gives the exact answers.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): GCC's names
extern "C" {
std::uint64_t __udivmoddi4(std::uint64_t n, std::uint64_t d, std::uint64_t* remainder);
std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d);
std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d);
std::int64_t __divdi3(std::int64_t n, std::int64_t d);
std::int64_t __moddi3(std::int64_t n, std::int64_t d);
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

void expect_unsigned(std::uint64_t n, std::uint64_t d)
{
    std::uint64_t remainder = ~std::uint64_t{0};
    EXPECT_EQ(__udivmoddi4(n, d, &remainder), n / d) << n << " / " << d;
    EXPECT_EQ(remainder, n % d) << n << " % " << d;
    EXPECT_EQ(__udivmoddi4(n, d, nullptr), n / d) << n << " / " << d;
    EXPECT_EQ(__udivdi3(n, d), n / d) << n << " / " << d;
    EXPECT_EQ(__umoddi3(n, d), n % d) << n << " % " << d;
}

// The one-word divisor, the wide divisor whose estimate is right, and the
// one whose estimate is one too large, at the edges of each.
TEST(DosWideDivision, UnsignedAtTheEdges)
{
    constexpr std::uint64_t max = ~std::uint64_t{0};
    constexpr std::uint64_t word = 0xFFFFFFFF;
    const std::uint64_t dividends[] = {0,       1,          word, word + 1, max - 1,
                                       max,     1ULL << 63, 9999999999999,  0x8000000000000001,
                                       0xFFFFFFFF00000000, 0x00000001FFFFFFFF};
    const std::uint64_t divisors[] = {1,          2,      10,       1000000,   word - 1,
                                      word,       word + 1, word + 2, 1ULL << 33,
                                      (1ULL << 63) - 1, 1ULL << 63, max - 1, max,
                                      0x00000001FFFFFFFF, 0x0000000100000001, 0xFFFFFFFF00000000};
    for (std::uint64_t n : dividends)
        for (std::uint64_t d : divisors)
            expect_unsigned(n, d);
}

TEST(DosWideDivision, UnsignedOfEveryLength)
{
    std::mt19937_64 random(16);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t n = random() >> (random() % 64);
        const std::uint64_t d = random() >> (random() % 64);
        if (d != 0)
            expect_unsigned(n, d);
    }
}

// The quotient rounds toward zero and the remainder has the dividend's sign,
// as C's / and % give them.
TEST(DosWideDivision, SignedTowardZero)
{
    constexpr std::int64_t min = INT64_MIN;
    constexpr std::int64_t max = INT64_MAX;
    const std::int64_t dividends[] = {0, 7, -7, max, min + 1, min, -5000000000, 5000000000};
    const std::int64_t divisors[] = {1, -1, 2, -2, 3, -3, max, min, 4294967296, -4294967297};
    for (std::int64_t n : dividends) {
        for (std::int64_t d : divisors) {
            if (n == min && d == -1)
                continue;  // the quotient does not fit
            EXPECT_EQ(__divdi3(n, d), n / d) << n << " / " << d;
            EXPECT_EQ(__moddi3(n, d), n % d) << n << " % " << d;
        }
    }
    std::mt19937_64 random(61);
    for (int i = 0; i < 100000; ++i) {
        // Shifted by one at least: the magnitudes stay below 2^63, and their
        // negatives are numbers.
        const auto n = static_cast<std::int64_t>(random() >> (1 + random() % 63)) * (i % 2 ? 1 : -1);
        const auto d = static_cast<std::int64_t>(random() >> (1 + random() % 63)) * (i % 3 ? 1 : -1);
        if (d == 0)
            continue;
        EXPECT_EQ(__divdi3(n, d), n / d) << n << " / " << d;
        EXPECT_EQ(__moddi3(n, d), n % d) << n << " % " << d;
    }
}

}  // namespace
