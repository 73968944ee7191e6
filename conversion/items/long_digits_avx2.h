#pragma once

// The digits of eight 32-bit magnitudes in the lanes of AVX2 registers, for the
// long items: the two above 10^8 and the eight below, as bytes 0 to 9.
//
// Each magnitude x is cut into three groups below 10^4: x / 10^8, then
// (x / 10^4) modulo 10^4 and x modulo 10^4. x / 10^4 is x * 0xD1B71759 >> 45,
// exact for every 32-bit x, and x / 10^8 is x * 0x55E63B89 >> 57, exact up to
// 2^31 (as a search of them all shows), one 64-bit product a 32-bit lane each,
// side by side. The remainders are below 2^16, so the low 16 bits of the products
// and differences give them. The two lower groups of each value are then
// split into hundreds and tens in 16-bit lanes, sixteen groups a register.

#include "conversion/items/avx2.h"

namespace avx2 {

// The step's constants, for a loop to make once.
struct LongDigitConstants {
    __m256i by_ten_thousands;  // 0xD1B71759, in 64 bits
    __m256i by_hundred_millions;  // 0x55E63B89
    __m256i ten_thousand;      // in 16 bits
    DigitSplits splits;
};

QUIRVEN_AVX2 inline LongDigitConstants long_digit_constants()
{
    return {constant_epi64(0xD1B71759), constant_epi64(0x55E63B89),
            constant_epi16(10000), digit_splits()};
}

// The digits: in the 16-bit lanes of top the two of each 32-bit lane's value above
// 10^8, the tens below; in the 64-bit lanes of even the eight below of values 0,
// 1, 4 and 5, the first digit in the lowest byte, and in those of odd of 2, 3, 6
// and 7.
struct LongDigits {
    __m256i top;
    __m256i even;
    __m256i odd;
};

QUIRVEN_AVX2 inline LongDigits long_digits(__m256i x, const LongDigitConstants& c)
{
    // x / 10^4: the quotient of the even lanes in the low half of their 64-bit
    // product, of the odd ones in the high half of theirs.
    const __m256i even_quotients = _mm256_srli_epi64(_mm256_mul_epu32(x, c.by_ten_thousands), 45);
    const __m256i odd = _mm256_srli_epi64(x, 32);
    const __m256i odd_quotients = _mm256_srli_epi64(_mm256_mul_epu32(odd, c.by_ten_thousands), 13);
    const __m256i q = _mm256_blend_epi32(even_quotients, odd_quotients, 0xAA);
    const __m256i above = _mm256_blend_epi32(
        _mm256_srli_epi64(_mm256_mul_epu32(x, c.by_hundred_millions), 57),
        _mm256_srli_epi64(_mm256_mul_epu32(odd, c.by_hundred_millions), 25), 0xAA);
    const __m256i middle = _mm256_sub_epi16(q, _mm256_mullo_epi16(above, c.ten_thousand));
    const __m256i low = _mm256_sub_epi16(x, _mm256_mullo_epi16(q, c.ten_thousand));
    const __m256i groups = _mm256_blend_epi16(middle, _mm256_slli_epi32(low, 16), 0xAA);
    const __m256i pairs = split_hundreds_into_bytes(groups, c.splits);
    return {split_tens(above, c.splits),
            split_tens(_mm256_unpacklo_epi8(pairs, _mm256_setzero_si256()), c.splits),
            split_tens(_mm256_unpackhi_epi8(pairs, _mm256_setzero_si256()), c.splits)};
}

}  // namespace avx2
