#pragma once

// The number of digits of eight 32-bit magnitudes in the lanes of an AVX2 register,
// for the long items.
//
// A number of b bits has t or t + 1 digits, t = (b * 1233) >> 12, and t + 1
// exactly when it reaches 10^t (as long_items_avx512.cpp checks). The bit length
// comes from the exponent of the number converted to single precision, which may
// round it up to 2^b from just below: such a number has as many digits as 2^b,
// never a power of ten, so the rule holds for b + 1 as well. The powers 10^t come
// from two tables of eight lanes.

#include "conversion/items/avx2.h"

namespace avx2 {

// The step's constants, for a loop to make once.
struct LengthConstants {
    __m256i largest;  // 2^31 - 1
    __m256i one;
    __m256i exponent_bias;
    __m256i log10_2;  // 19728 / 2^16, which is 1233 / 2^12, in 16 bits
    __m256i below_powers;       // 10^t - 1 for t from 0 to 7
    __m256i below_high_powers;  // for t 8 and 9
};

QUIRVEN_AVX2 inline LengthConstants length_constants()
{
    return {constant_epi32(0x7FFFFFFF),
            constant_epi32(1),
            constant_epi32(126),
            constant_epi32(19728),
            opaque(_mm256_setr_epi32(0, 9, 99, 999, 9999, 99999, 999999, 9999999)),
            opaque(_mm256_setr_epi32(99999999, 999999999, 0, 0, 0, 0, 0, 0))};
}

// magnitude: unsigned, 2^31 at most. 2^31 is taken as 2^31 - 1, zero as one: each
// has as many digits, and the conversion is of signed numbers above zero.
QUIRVEN_AVX2 inline __m256i digit_counts(__m256i magnitude, const LengthConstants& c)
{
    const __m256i x = _mm256_max_epi32(_mm256_min_epu32(magnitude, c.largest), c.one);
    const __m256i bits = _mm256_sub_epi32(
        _mm256_srli_epi32(_mm256_castps_si256(_mm256_cvtepi32_ps(x)), 23), c.exponent_bias);
    // bits and t fit the low 16 bits of each lane, the upper ones 0.
    const __m256i t = _mm256_mulhi_epu16(bits, c.log10_2);
    // A blend by the sign bits, here bit 3 of t: 8 and 9 from the second table.
    const __m256i below_power = _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(c.below_powers, t)),
                         _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(c.below_high_powers, t)),
                         _mm256_castsi256_ps(_mm256_slli_epi32(t, 28))));
    return _mm256_sub_epi32(t, _mm256_cmpgt_epi32(x, below_power));
}

}  // namespace avx2
