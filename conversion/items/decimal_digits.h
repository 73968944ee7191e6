#pragma once

// Decimal digits as ASCII, computed in the lanes of one register: no table, no loop,
// no branch. The portable versions use the lanes of a 64-bit word; with SSE2 the 16
// lanes of a vector register do the work, which also leaves the integer units free
// for the rest of the formatting.

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
static_assert(divides_exactly(6554, 16, 10, 100));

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
constexpr std::uint16_t two_digits(std::uint32_t n)
{
    std::uint32_t tens = n * 103 >> 10;
    return static_cast<std::uint16_t>(((n << 8) - tens * (10 * 0x100 - 1)) | 0x3030);
}

#if defined(__SSE2__)
// Keeps a constant multiplier a multiplication: compilers rewrite products with
// known small constants as chains of shifts and adds, several instructions for one.
inline __m128i opaque(__m128i constant)
{
    __asm__("" : "+x"(constant));
    return constant;
}

// The numbers below 10^8 in the low halves of the two 64-bit lanes, as four digits in
// each 32-bit lane, the leading four below. x * 0xD1B71759 >> 45 is x / 10000 for
// every 32-bit x.
inline __m128i split_ten_thousands(__m128i x)
{
    __m128i high = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(0xD1B71759)), 45);
    __m128i low = _mm_sub_epi32(x, _mm_mul_epu32(high, _mm_set1_epi64x(10000)));
    return _mm_or_si128(high, _mm_slli_epi64(low, 32));
}

// Numbers below 10^4 in 32-bit lanes as two digits in each 16-bit lane, leading below.
inline __m128i split_hundreds(__m128i x)
{
    __m128i high = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
    __m128i low = _mm_sub_epi16(x, _mm_mullo_epi16(high, opaque(_mm_set1_epi16(100))));
    return _mm_or_si128(high, _mm_slli_epi32(low, 16));
}

// Numbers below 100 in 16-bit lanes as one digit in each byte, the tens first:
// (x << 8) - tens * (10 * 256 - 1). The bytes hold 0 to 9, not yet ASCII.
inline __m128i split_tens(__m128i x)
{
    __m128i tens = _mm_mulhi_epu16(x, _mm_set1_epi16(6554));
    return _mm_sub_epi16(_mm_slli_epi16(x, 8), _mm_mullo_epi16(tens, opaque(_mm_set1_epi16(2559))));
}
#endif

// The eight digits of each of two numbers below 10^8, as eight_digits.
struct EightDigitsPair {
    std::uint64_t first;
    std::uint64_t second;
};

inline EightDigitsPair eight_digits_pair_portable(std::uint32_t first, std::uint32_t second)
{
    return {eight_digits(first), eight_digits(second)};
}

#if defined(__SSE2__)
// One pass of the vector arithmetic serves both numbers, one in each 64-bit lane.
inline EightDigitsPair eight_digits_pair_sse2(std::uint32_t first, std::uint32_t second)
{
    __m128i x = _mm_set_epi64x(second, first);
    x = _mm_or_si128(split_tens(split_hundreds(split_ten_thousands(x))), _mm_set1_epi8('0'));
    return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(x)),
            static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(x, x)))};
}
#endif

inline EightDigitsPair eight_digits_pair(std::uint32_t first, std::uint32_t second)
{
#if defined(__SSE2__)
    return eight_digits_pair_sse2(first, second);
#else
    return eight_digits_pair_portable(first, second);
#endif
}
