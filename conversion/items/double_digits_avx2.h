#pragma once

// The third step of four double items in AVX2 lanes: the digits of a rounded batch,
// with the digits of its exponents, as bytes 0 to 9, sixteen a value: the exponent's
// three, then the 13 of the value.
//
// A value's 13 digits n are cut into groups of four, with the exponent's digits
// before the first digit: 10 |e| + n / 10^12, then the three groups of the rest,
// one 16-bit lane each. The quotients n / 10^12, n / 10^8 and n / 10^4 are the
// floors of (n + 1/2) * 10^-j, whose fraction lies at least 10^-j / 2 from a whole
// number while the product's error stays below 10^(13-j) * 2^-53; adding 2^52 -
// 1/2 in the fused multiply-add leaves that floor in the low bits. The groups are
// then split into hundreds and the hundreds into tens, as decimal_digits.h does.

#include "conversion/items/avx2.h"
#include "conversion/items/double_rounding_avx2.h"

#include <cstdint>

namespace avx2 {

// The digits of values 0 and 2, one 128-bit lane each, and of values 1 and 3.
struct DigitBytes {
    __m256i even;
    __m256i odd;
};

// The step's constants, for a loop to make once.
struct DigitConstants {
    __m256d half_less_two_to_52;  // 2^52 - 1/2
    __m256d to_12;                // 10^-12
    __m256d to_8;
    __m256d to_4;
    __m256i ten_thousand;  // in 16 bits
    __m256i ten;
    __m256i zero_digits;  // 2^52 as bits, the digits of zero
    DigitSplits splits;
};

QUIRVEN_AVX2 inline DigitConstants digit_constants()
{
    return {constant_pd(TWO_TO_52 - 0.5), constant_pd(1e-12), constant_pd(1e-8), constant_pd(1e-4),
            constant_epi16(10000),           constant_epi64(10),    constant_epi64(TWO_TO_52_BITS),
            digit_splits()};
}

// The floor of nh * scale, nh being n + 1/2, in the low 32 bits.
QUIRVEN_AVX2 inline __m256i quotient(__m256d nh, __m256d scale, const DigitConstants& c)
{
    return _mm256_castpd_si256(_mm256_fmadd_pd(nh, scale, c.half_less_two_to_52));
}

// The groups of four digits of each value in its 16-bit lanes, the exponent's
// digits before the first. digits: 2^52 + n, n below 10^13 or zero; magnitude: the
// exponent's, below 1000, in the low 32 bits.
QUIRVEN_AVX2 inline __m256i digit_groups(__m256i digits, __m256i magnitude,
                                         const DigitConstants& c)
{
    const __m256i zero = _mm256_cmpeq_epi64(digits, c.zero_digits);
    const __m256d nh = _mm256_sub_pd(_mm256_castsi256_pd(digits), c.half_less_two_to_52);
    // The quotients' low 16 bits in the 16-bit lanes of each value, n / 10^12 first;
    // each lane less 10^4 times the one before it, modulo 2^16, is its group.
    const __m256i quotients = _mm256_blend_epi16(
        _mm256_blend_epi16(quotient(nh, c.to_12, c),
                           _mm256_slli_epi64(quotient(nh, c.to_8, c), 16), 0x22),
        _mm256_blend_epi16(_mm256_slli_epi64(quotient(nh, c.to_4, c), 32),
                           _mm256_slli_epi64(digits, 48), 0x88),
        0xCC);
    __m256i groups = _mm256_sub_epi16(
        quotients, _mm256_mullo_epi16(_mm256_slli_epi64(quotients, 16), c.ten_thousand));
    groups = _mm256_add_epi16(groups, _mm256_mul_epu32(magnitude, c.ten));
    // The quotients of zero are not whole numbers: its groups are made here.
    return _mm256_andnot_si256(zero, groups);
}

QUIRVEN_AVX2 inline DigitBytes digit_bytes(__m256i groups, const DigitConstants& c)
{
    const __m256i pairs = split_hundreds_into_bytes(groups, c.splits);
    return {split_tens(_mm256_unpacklo_epi8(pairs, _mm256_setzero_si256()), c.splits),
            split_tens(_mm256_unpackhi_epi8(pairs, _mm256_setzero_si256()), c.splits)};
}

}  // namespace avx2
