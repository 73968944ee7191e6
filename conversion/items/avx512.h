#pragma once

// What the AVX-512 paths share: the check for the processor (avx512_supported.h),
// the attribute that lets a function use the instructions they need (F, BW, VL,
// DQ, CD, IFMA and VBMI, and BMI2, which every processor with those has) in a
// program built for any x86-64, exact division by a constant with the 52-bit
// multiply-add, and the digits of numbers below 10^4 in the 16-bit lanes of a
// register.

#include "conversion/items/avx512_supported.h"

#include <immintrin.h>

#include <cstdint>

#define QUIRVEN_AVX512 \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512cd,avx512ifma,avx512vbmi,bmi2")))

namespace avx512 {

// x / divisor is hi52(x * multiplier) >> shift, the multiplier being
// ceil(2^(52 + shift) / divisor) for the largest shift whose multiplier fits 52
// bits. It is exact while x * (multiplier * divisor - 2^(52 + shift)) stays below
// 2^(52 + shift): exact_below says for which numbers.
struct Divisor {
    std::uint64_t divisor;
    std::uint64_t multiplier;
    int shift;
};

consteval Divisor divisor_of(std::uint64_t divisor)
{
    Divisor d{divisor, 0, 0};
    for (int s = 0; s < 64; ++s) {
        const __uint128_t m = ((__uint128_t{1} << (52 + s)) + divisor - 1) / divisor;
        if (m >> 52 != 0)
            break;
        d.multiplier = static_cast<std::uint64_t>(m);
        d.shift = s;
    }
    return d;
}

// Whether the quotient is exact for every number below limit.
consteval bool exact_below(Divisor d, std::uint64_t limit)
{
    const __uint128_t scale = __uint128_t{1} << (52 + d.shift);
    return __uint128_t{limit} * (__uint128_t{d.multiplier} * d.divisor - scale) < scale;
}

// The quotients of the 64-bit lanes, each below the divisor's limit, with the
// divisor's multiplier in every lane of multiplier.
QUIRVEN_AVX512 inline __m512i quotient(__m512i x, __m512i multiplier, Divisor divisor)
{
    const __m512i product = _mm512_madd52hi_epu64(_mm512_setzero_si512(), x, multiplier);
    return _mm512_srli_epi64(product, static_cast<unsigned>(divisor.shift));
}

QUIRVEN_AVX512 inline __m512i quotient(__m512i x, Divisor divisor)
{
    return quotient(x, _mm512_set1_epi64(static_cast<long long>(divisor.multiplier)), divisor);
}

// The constants of ten_thousands_rest and split_hundreds, in every lane. A loop
// that holds them in registers, or on its stack, spares a move from a general
// register into the lanes for each at every pass, which the compiler makes
// where they are made at each use.
inline constexpr std::int64_t TEN_THOUSANDS_REST = (std::int64_t{1} << 52) - 10000;
inline constexpr std::int16_t HUNDREDTHS = 5243;  // ceil(2^19 / 100)
inline constexpr std::int16_t HUNDREDS_REST = 100 * 256 - 1;

struct DigitConstants {
    __m512i ten_thousands_rest;
    __m512i hundredths;
    __m512i hundreds_rest;
};

QUIRVEN_AVX512 inline DigitConstants digit_constants()
{
    return {_mm512_set1_epi64(TEN_THOUSANDS_REST), _mm512_set1_epi16(HUNDREDTHS),
            _mm512_set1_epi16(HUNDREDS_REST)};
}

// x - q * 10^4 for the quotient q of x by 10^4, plus 2^52 when q > 0: the bit
// above the remainder's that a shift by 12 or more drops.
QUIRVEN_AVX512 inline __m512i ten_thousands_rest(__m512i x, __m512i q, const DigitConstants& c)
{
    return _mm512_madd52lo_epu64(x, q, c.ten_thousands_rest);
}

QUIRVEN_AVX512 inline __m512i ten_thousands_rest(__m512i x, __m512i q)
{
    return ten_thousands_rest(x, q, digit_constants());
}

// Numbers below 10^4 in the 16-bit lanes as two bytes each, the hundreds below
// and the rest above: (x << 8) - (x / 100) * (100 * 256 - 1), modulo 2^16.
QUIRVEN_AVX512 inline __m512i split_hundreds(__m512i x, const DigitConstants& c)
{
    const __m512i hundreds = _mm512_srli_epi16(_mm512_mulhi_epu16(x, c.hundredths), 3);
    return _mm512_sub_epi16(_mm512_slli_epi16(x, 8), _mm512_mullo_epi16(hundreds, c.hundreds_rest));
}

QUIRVEN_AVX512 inline __m512i split_hundreds(__m512i x)
{
    return split_hundreds(x, digit_constants());
}

// The two characters of each byte value, for the byte permutes of split_tens:
// the two digits of the values below 100; the values from 100 up are the
// caller's, for the characters an item needs beside its digits.
struct PairCharacters {
    char tens[128];
    char ones[128];
};

consteval PairCharacters digit_pairs()
{
    PairCharacters pairs{};
    for (int n = 0; n < 128; ++n) {
        pairs.tens[n] = static_cast<char>(n < 100 ? '0' + n / 10 : 0);
        pairs.ones[n] = static_cast<char>(n < 100 ? '0' + n % 10 : 0);
    }
    return pairs;
}

// PairCharacters in four registers, the low and high halves of each table.
struct PairTables {
    __m512i tens_low;
    __m512i tens_high;
    __m512i ones_low;
    __m512i ones_high;
};

QUIRVEN_AVX512 inline PairTables load_pair_tables(const PairCharacters& pairs)
{
    return {_mm512_loadu_si512(pairs.tens), _mm512_loadu_si512(pairs.tens + 64),
            _mm512_loadu_si512(pairs.ones), _mm512_loadu_si512(pairs.ones + 64)};
}

// Each byte below 128 of x as its two characters. The characters of the low
// eight bytes of each 128-bit lane come out in order in that lane of low, those
// of its high eight bytes in high.
struct Characters {
    __m512i low;
    __m512i high;
};

QUIRVEN_AVX512 inline Characters split_tens(__m512i x, const PairTables& tables)
{
    const __m512i tens = _mm512_permutex2var_epi8(tables.tens_low, x, tables.tens_high);
    const __m512i ones = _mm512_permutex2var_epi8(tables.ones_low, x, tables.ones_high);
    return {_mm512_unpacklo_epi8(tens, ones), _mm512_unpackhi_epi8(tens, ones)};
}

}  // namespace avx512
