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
// values whose rounding is left to the exact ways.
struct RoundedBatch {
    __m256i digits;
    __m256i exponent;    // in the low 32 bits, the sign above as ScaledBatch has it
    __m256i close_call;  // all ones in the lanes too close to call
    __m256i tie_rounded; // all ones in the lanes whose close call is rounded here
    bool unusual;
};

// The step's constants, for a loop to make once; 1 and the magnitude's bits it takes
// from the scaling's.
struct RoundingConstants {
    __m256d next_decade;
    __m256d tenth;
    __m256d ten;
    __m256d two_to_52;
    __m256d quarter;
    __m256d close;
    __m256d nudge;
    __m256i first_rounded_up;  // 13, the first decade whose ties round away from zero
    __m256i rounded_up_span;   // 19: ties up to the decade 32 are rounded here
    __m256i carried;           // 2^52 + 10^13 as bits
    __m256i one_in_next_decade;
};

QUIRVEN_AVX2 inline RoundingConstants rounding_constants()
{
    return {constant_pd(1e13),
            constant_pd(0.1),
            constant_pd(10.0),
            constant_pd(TWO_TO_52),
            constant_pd(0.25),
            constant_pd(0x1p-50),
            constant_pd(0x1p-51),
            constant_epi32(13),
            constant_epi32(19),
            constant_epi64(TWO_TO_52_BITS + 10000000000000),
            constant_epi64(TWO_TO_52_BITS + 1000000000000)};
}

// From the decade 13 up the first dropped digit alone decides, so that a tie rounds
// up in magnitude. Up to the decade 32 a close call there can only be a tie: 2S =
// 2|v| / 10^d, d = k - 12, is a whole number over 5^d, or over a power of two and
// 5^d that together stay below 2^13, and so lies either on an odd number or at
// least 1 / 5^20 from one, far outside the close calls. Adding 2^-51 to x there,
// more than its error and less than the margin of the close calls, rounds ties
// up and nothing else otherwise.
// Where mask: then, else otherwise. Written out, since GCC tells a comparison's
// lanes from their sign bits again before it blends by them, one more operation.
QUIRVEN_AVX2 inline __m256d select(__m256d mask, __m256d then, __m256d otherwise)
{
    __m256d result;
    __asm__("vblendvpd %3, %2, %1, %0" : "=x"(result) : "x"(otherwise), "xm"(then), "x"(mask));
    return result;
}

QUIRVEN_AVX2 inline __m256d rounds_ties_up(__m256i exponent, const RoundingConstants& c)
{
    const __m256i above = _mm256_sub_epi32(exponent, c.first_rounded_up);
    const __m256i in_span = _mm256_cmpeq_epi32(_mm256_min_epu32(above, c.rounded_up_span), above);
    // The comparison holds in the low 32 bits of each lane; the upper ones hold no
    // decade of their own.
    return _mm256_castsi256_pd(_mm256_shuffle_epi32(in_span, 0xA0));
}

QUIRVEN_AVX2 inline RoundedBatch round_batch(const ScaledBatch& batch, const RoundingConstants& c,
                                             const ScalingConstants& shared)
{
    const __m256d one = _mm256_castsi256_pd(shared.one);
    const __m256d next_decade = _mm256_cmp_pd(batch.high, c.next_decade, _CMP_GE_OQ);
    const __m256d scale = select(next_decade, c.tenth, one);
    const __m256d unscale = select(next_decade, c.ten, one);
    const __m256i exponent = _mm256_sub_epi32(batch.decade, _mm256_castpd_si256(next_decade));
    const __m256d ties_up = rounds_ties_up(exponent, c);

    const __m256d nearest = _mm256_fmadd_pd(batch.high, scale, c.two_to_52);
    const __m256d n0 = _mm256_sub_pd(nearest, c.two_to_52);
    const __m256d x =
        _mm256_fmadd_pd(_mm256_add_pd(_mm256_fnmadd_pd(n0, unscale, batch.high), batch.low),
                        scale, _mm256_and_pd(ties_up, c.nudge));
    const __m256d digits = _mm256_add_pd(nearest, x);
    const __m256d off_half = _mm256_and_pd(_mm256_fmsub_pd(x, x, c.quarter),
                                           _mm256_castsi256_pd(shared.magnitude_bits));
    const __m256d close_call = _mm256_cmp_pd(off_half, c.close, _CMP_LT_OQ);
    return {_mm256_castpd_si256(digits), exponent, _mm256_castpd_si256(close_call),
            _mm256_castpd_si256(ties_up), batch.unusual};
}

// Whether some lane's close call is left to the exact ways.
QUIRVEN_AVX2 inline bool needs_settling(const RoundedBatch& rounded)
{
    return _mm256_testc_si256(rounded.tie_rounded, rounded.close_call) == 0;
}

// 9.9999999999995 and up round to 10^13: they are written as 1 in the next decade.
QUIRVEN_AVX2 inline RoundedBatch carried(const RoundedBatch& rounded, const RoundingConstants& c)
{
    const __m256i carry = _mm256_cmpeq_epi64(rounded.digits, c.carried);
    RoundedBatch result = rounded;
    result.digits = _mm256_blendv_epi8(rounded.digits, c.one_in_next_decade, carry);
    result.exponent = _mm256_sub_epi32(rounded.exponent, carry);
    return result;
}

}  // namespace avx2
