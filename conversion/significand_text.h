#pragma once

// The first 16 bytes of a finite double item: "d.dddddddddddde" and one byte for the
// exponent's store to overwrite, from the 13 digits in two parts. With SSE2 all
// sixteen are computed in the lanes of one register.

#include "conversion/decimal_digits.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(decimal_digits_detail::divides_exactly(6554, 16, 10, 100));

// leading: the first seven digits, below 10^7; trailing: the last six, below 10^6.
inline void store_significand_text_portable(char* out, std::uint32_t leading, std::uint32_t trailing)
{
    std::uint64_t head = eight_digits(leading);  // "0ddddddd": the zero becomes the point
    head = (head & ~std::uint64_t{0xFFFF}) | (head >> 8 & 0xFF) | std::uint64_t{'.'} << 8;
    std::uint64_t tail = eight_digits(trailing * 100) ^ std::uint64_t{'0' ^ 'e'} << 48;
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &tail, 8);
}

#if defined(__SSE2__)
// Keeps a constant multiplier a multiplication: compilers rewrite products with
// known small constants as chains of shifts and adds, several instructions for one.
inline __m128i opaque(__m128i constant)
{
    __asm__("" : "+x"(constant));
    return constant;
}

inline void store_significand_text_sse2(char* out, std::uint32_t leading, std::uint32_t trailing)
{
    // Eight digits in each 64-bit lane: "0ddddddd", "dddddd00"...
    __m128i x = _mm_unpacklo_epi64(_mm_cvtsi32_si128(static_cast<int>(leading)),
                                   _mm_cvtsi32_si128(static_cast<int>(trailing * 100)));
    // ... four in each 32-bit lane, the leading four below (x * 0xD1B71759 >> 45 is
    // x / 10000 for every 32-bit x)...
    __m128i high = _mm_srli_epi64(_mm_mul_epu32(x, _mm_set1_epi64x(0xD1B71759)), 45);
    __m128i low = _mm_sub_epi32(x, _mm_mul_epu32(high, _mm_set1_epi64x(10000)));
    x = _mm_or_si128(high, _mm_slli_epi64(low, 32));
    // ... two in each 16-bit lane...
    high = _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
    low = _mm_sub_epi16(x, _mm_mullo_epi16(high, opaque(_mm_set1_epi16(100))));
    x = _mm_or_si128(high, _mm_slli_epi32(low, 16));
    // ... where the first lane holds the first digit alone: ten times it, it comes out
    // as the digit followed by a zero byte, the point's place...
    x = _mm_mullo_epi16(x, opaque(_mm_setr_epi16(10, 1, 1, 1, 1, 1, 1, 1)));
    // ... and one in each byte, the tens first: (x << 8) - tens * (10 * 256 - 1).
    high = _mm_mulhi_epu16(x, _mm_set1_epi16(6554));
    x = _mm_sub_epi16(_mm_slli_epi16(x, 8), _mm_mullo_epi16(high, opaque(_mm_set1_epi16(2559))));
    x = _mm_or_si128(x, _mm_setr_epi8('0', '.', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0',
                                      '0', '0', 'e', 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}
#endif

inline void store_significand_text(char* out, std::uint32_t leading, std::uint32_t trailing)
{
#if defined(__SSE2__)
    store_significand_text_sse2(out, leading, trailing);
#else
    store_significand_text_portable(out, leading, trailing);
#endif
}
