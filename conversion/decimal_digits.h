#pragma once

// Decimal digits as ASCII words, computed in the lanes of one 64-bit word: no table,
// no loop, no branch, one store.

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little,
              "the items are assembled in words whose first byte is the first character");

namespace decimal_digits_detail {

// x * MULTIPLIER >> SHIFT equals x / DIVISOR for every x below LIMIT.
constexpr bool divides_exactly(std::uint64_t multiplier, int shift, std::uint64_t divisor,
                               std::uint64_t limit)
{
    for (std::uint64_t x = 0; x < limit; ++x)
        if ((x * multiplier) >> shift != x / divisor)
            return false;
    return true;
}
static_assert(divides_exactly(5243, 19, 100, 10000));
static_assert(divides_exactly(103, 10, 10, 100));

}  // namespace decimal_digits_detail

// The eight decimal digits of n < 10^8, leading zeros included, as ASCII: the most
// significant digit in the lowest byte, so that storing the word writes them in order.
inline std::uint64_t eight_digits(std::uint32_t n)
{
    // Four digits in each 32-bit lane, the leading four in the low lane...
    std::uint64_t x = n / 10000 | std::uint64_t{n % 10000} << 32;
    // ... then two in each 16-bit lane: the lane value / 100 below, the rest above.
    std::uint64_t hundreds = (x * 5243 >> 19) & 0x0000007F0000007F;
    x = (x << 16) - hundreds * (100 * 0x10000 - 1);
    // ... then one in each byte, the tens below the ones.
    std::uint64_t tens = (x * 103 >> 10) & 0x000F000F000F000F;
    x = (x << 8) - tens * (10 * 0x100 - 1);
    return x | 0x3030303030303030;
}


// The two decimal digits of n < 100 as ASCII, the tens in the low byte.
inline std::uint16_t two_digits(std::uint32_t n)
{
    std::uint32_t tens = n * 103 >> 10;
    return static_cast<std::uint16_t>(((n << 8) - tens * (10 * 0x100 - 1)) | 0x3030);
}
