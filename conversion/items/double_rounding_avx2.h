#pragma once

// The second step of four double items in AVX2 lanes: a scaled batch rounded to 13
// digits in double arithmetic, and the values whose rounding is too close to call.
//
// In the next decade, S >= 10^13, the value is rounded as S / 10: there n0 is
// high * 0.1 rounded to an integer, by adding 2^52, and x = (high - 10 n0 + low) *
// 0.1; elsewhere n0 is high so rounded and x = high - n0 + low. high - 10 n0, a
// few units of high's last place, is exact in one fused multiply-add. x errs by
// less than 2^-53.9 against S - n0 (2^-54 from its last rounding, 2^-59.6 from
// the scaling), and in the next decade by less than 2^-52.8 against S / 10 - n0
// (2^-54.3 from rounding the sum, 2^-54.9 from 0.1's own error, 2^-54 from
// rounding the product). It lies within 1/2 and a little of zero, so the digits
// are 2^52 + n0 + x rounded: n0 + 1 where x > 1/2, n0 - 1 where x < -1/2. Where x
// lies within about 2^-50 of one half either way, which takes exact ties and
// next to nothing else, the call is left to the exact ways: x^2 - 1/4 = (|x| -
// 1/2) (|x| + 1/2), with one rounding, tells how near.

#include "conversion/items/avx2.h"
#include "conversion/items/double_scaling_avx2.h"

#include <cstdint>

namespace avx2 {

// 2^52 added to a double below it leaves its nearest integer in the low bits.
inline constexpr double TWO_TO_52 = 4503599627370496.0;
inline constexpr std::int64_t TWO_TO_52_BITS = 0x4330000000000000;

// A batch rounded: the 13 digits of each value, 10^13 where they round up into the
// next decade, as the bits of 2^52 + the digits; their decimal exponent; and the
// values whose rounding is left to the exact way.
struct RoundedBatch {
    __m256i digits;
    __m256i exponent;
    __m256i close_call;  // all ones in the lanes to settle
    __m256i bits;        // the values, as ScaledBatch has them
    __m256i zero;
    bool unusual;
};

// The step's constants, for a loop to make once.
struct RoundingConstants {
    __m256d next_decade;
    __m256d one;
    __m256d tenth;
    __m256d ten;
    __m256d two_to_52;
    __m256d quarter;
    __m256d magnitude_bits;
    __m256d close;
    __m256i carried;  // 2^52 + 10^13 as bits
    __m256i one_in_next_decade;
};

QUIRVEN_AVX2 inline RoundingConstants rounding_constants()
{
    return {constant_pd(1e13),
            constant_pd(1.0),
            constant_pd(0.1),
            constant_pd(10.0),
            constant_pd(TWO_TO_52),
            constant_pd(0.25),
            _mm256_castsi256_pd(constant_epi64(INT64_MAX)),
            constant_pd(0x1p-50),
            constant_epi64(TWO_TO_52_BITS + 10000000000000),
            constant_epi64(TWO_TO_52_BITS + 1000000000000)};
}

QUIRVEN_AVX2 inline RoundedBatch round_batch(const ScaledBatch& batch, const RoundingConstants& c)
{
    const __m256d next_decade = _mm256_cmp_pd(batch.high, c.next_decade, _CMP_GE_OQ);
    const __m256d scale = _mm256_blendv_pd(c.one, c.tenth, next_decade);
    const __m256d unscale = _mm256_blendv_pd(c.one, c.ten, next_decade);
    const __m256i exponent = _mm256_sub_epi64(batch.decade, _mm256_castpd_si256(next_decade));

    const __m256d nearest = _mm256_fmadd_pd(batch.high, scale, c.two_to_52);
    const __m256d n0 = _mm256_sub_pd(nearest, c.two_to_52);
    const __m256d x =
        _mm256_mul_pd(_mm256_add_pd(_mm256_fnmadd_pd(n0, unscale, batch.high), batch.low), scale);
    const __m256d digits = _mm256_add_pd(nearest, x);
    const __m256d off_half = _mm256_and_pd(_mm256_fmsub_pd(x, x, c.quarter), c.magnitude_bits);
    const __m256d close_call = _mm256_cmp_pd(off_half, c.close, _CMP_LT_OQ);
    return {_mm256_castpd_si256(digits),    exponent,   _mm256_castpd_si256(close_call),
            batch.bits, batch.zero, batch.unusual};
}

// 9.9999999999995 and up round to 10^13: they are written as 1 in the next decade.
QUIRVEN_AVX2 inline RoundedBatch carried(const RoundedBatch& rounded, const RoundingConstants& c)
{
    const __m256i carry = _mm256_cmpeq_epi64(rounded.digits, c.carried);
    RoundedBatch result = rounded;
    result.digits = _mm256_blendv_epi8(rounded.digits, c.one_in_next_decade, carry);
    result.exponent = _mm256_sub_epi64(rounded.exponent, carry);
    return result;
}

}  // namespace avx2
