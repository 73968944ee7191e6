#pragma once

// The first 16 bytes of a finite double item: "d.dddddddddddde" and one byte for the
// exponent's store to overwrite, from the 13 digits in two parts. With SSE2 all
// sixteen are computed in the lanes of one register.

#include "conversion/items/decimal_digits.h"

#include <cstdint>
#include <cstring>

// leading: the first seven digits, below 10^7; trailing: the last six, below 10^6.
inline void store_significand_text_portable(char* out, std::uint32_t leading,
                                            std::uint32_t trailing)
{
    std::uint64_t head = eight_digits(leading);  // "0ddddddd": the zero becomes the point
    head = (head & ~std::uint64_t{0xFFFF}) | (head >> 8 & 0xFF) | std::uint64_t{'.'} << 8;
    std::uint64_t tail = eight_digits(trailing * 100) ^ std::uint64_t{'0' ^ 'e'} << 48;
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &tail, 8);
}

#if defined(__SSE2__)
inline void store_significand_text_sse2(char* out, std::uint32_t leading, std::uint32_t trailing)
{
    // Eight digits in each 64-bit lane: "0ddddddd", "00dddddd"...
    __m128i x = _mm_unpacklo_epi64(_mm_cvtsi32_si128(static_cast<int>(leading)),
                                   _mm_cvtsi32_si128(static_cast<int>(trailing)));
    // ... four in each 32-bit lane, two in each 16-bit lane, the high lane's leading
    // zeros rotated to its end...
    x = split_hundreds(split_ten_thousands(x));
    x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(0, 3, 2, 1));
    // ... where the first lane holds the first digit alone: ten times it, it comes out
    // as the digit followed by a zero byte, the point's place...
    x = _mm_mullo_epi16(x, opaque(_mm_setr_epi16(10, 1, 1, 1, 1, 1, 1, 1)));
    // ... and one in each byte.
    x = split_tens(x);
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
