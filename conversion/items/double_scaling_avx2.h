#pragma once

// The first step of four double items in the lanes of AVX2 registers: which values
// the vector pass can take, the decade of each, and each value scaled to 13 digits
// before the point (14 where it reaches the next decade), in double arithmetic.
//
// A normal value |v| = 2^e * m, m in [1, 2), lies at or above 10^k for the decade
// k = floor(e * log10(2)) of its binade, and below 2 * 10^(k+1). Its row of
// POWER_PAIRS, found by its biased exponent alone, holds 2^e * 10^(12-k) = high +
// low, so that the scaled value S = |v| * 10^(12-k), in [10^12, 2 * 10^13), is m *
// high + m * low. One product and one fused multiply-add give m * high as a
// rounded product and its exact error; only m * low, below 2^-8, is rounded. The
// sum of high and low errs by less than 2^-105.9 against the power, so the two
// doubles of the result err by less than 2^-59.6 against S: about 2^-62 from
// rounding m * low, 2^-61.7 from the power, 2^-61 from adding the two small terms.

#include "conversion/items/avx2.h"
#include "conversion/items/power_pairs.h"
#include "conversion/items/zeb_values.h"

#include <climits>
#include <cstdint>

namespace avx2 {

// A batch scaled: S = high + low in each lane, and k, the decade it was scaled for;
// zero, of either sign, takes k = 0 and is scaled to zero by its row. Lanes of
// subnormals, Inf and NaN hold no meaning.
struct ScaledBatch {
    // k in the low 32 bits of each lane; in the upper ones the value's upper 32 bits,
    // whose top bit is its sign, or zero for zero. Adding 1 or 2 to them, as the next
    // decade and a carry do, leaves that bit as it is for every finite value.
    __m256i decade;
    __m256d high;
    __m256d low;
    bool unusual;    // a subnormal, Inf or NaN among the values
};

// The step's constants, for a loop to make once.
struct ScalingConstants {
    __m256i magnitude_bits;
    __m256i exponent_bias;
    __m256i log10_2;  // 2^18 log10(2), rounded up
    __m256i fraction_bits;
    __m256i one;      // the bits of 1.0
};

QUIRVEN_AVX2 inline ScalingConstants scaling_constants()
{
    return {constant_epi64(LLONG_MAX),
            constant_epi64(1023),
            constant_epi64(78913),
            constant_epi64((std::int64_t{1} << 52) - 1),
            constant_epi64(0x3FF0000000000000)};
}

// The high and low doubles of the powers of a batch's binades, loaded one by one,
// which is quicker than gathered, their rows found by the values' top 16 bits in
// general registers.
struct Powers {
    __m256d high;
    __m256d low;
};

QUIRVEN_AVX2 inline Powers powers_of(const unsigned char* from)
{
    const auto row = [from](std::size_t i) {
        const unsigned top = load_little_endian<std::uint16_t>(from + 8 * i + 6);
        return &POWER_PAIRS[top >> 4 & 0x7FF].high;
    };
    // Rows 0 and 2, and 1 and 3: unpacked, their doubles come out in lane order.
    const __m256d even = _mm256_loadu2_m128d(row(2), row(0));
    const __m256d odd = _mm256_loadu2_m128d(row(3), row(1));
    return {_mm256_unpacklo_pd(even, odd), _mm256_unpackhi_pd(even, odd)};
}

QUIRVEN_AVX2 inline ScaledBatch scale_batch(const unsigned char* from, const ScalingConstants& c)
{
    const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
    const __m256i magnitude = _mm256_and_si256(bits, c.magnitude_bits);
    const __m256i zero = _mm256_cmpeq_epi64(magnitude, _mm256_setzero_si256());
    // The decade as the table's generator has it: the product fits 32 bits, so
    // that a 32-bit shift of each half of a 64-bit lane leaves the quotient, its
    // sign in the upper half.
    const __m256i binade = _mm256_sub_epi64(_mm256_srli_epi64(magnitude, 52), c.exponent_bias);
    const __m256i decade = _mm256_andnot_si256(
        zero, _mm256_blend_epi32(_mm256_srai_epi32(_mm256_mul_epi32(binade, c.log10_2), 18), bits,
                                 0xAA));
    const __m256d significand =
        _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, c.fraction_bits), c.one));

    const Powers power = powers_of(from);
    const __m256d high = _mm256_mul_pd(significand, power.high);
    const __m256d error = _mm256_fmsub_pd(significand, power.high, high);
    const __m256d low = _mm256_add_pd(error, _mm256_mul_pd(significand, power.low));
    // The rows of zero, subnormals, Inf and NaN are zero: any such lane not zero.
    const __m256i scaled_to_zero =
        _mm256_castpd_si256(_mm256_cmp_pd(high, _mm256_setzero_pd(), _CMP_EQ_OQ));
    return {decade, high, low, _mm256_testc_si256(zero, scaled_to_zero) == 0};
}

}  // namespace avx2
