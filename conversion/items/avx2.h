#pragma once

// What the AVX2 paths share: the check for the processor (avx2_supported.h), the
// attribute that lets a function use AVX2 and FMA, which every processor with AVX2
// has but which is asked for all the same, in a program built for any x86-64, the
// constants of their loops, and the digit arithmetic of decimal_digits.h in 16-bit
// lanes.

#include "conversion/items/avx2_supported.h"

#include <immintrin.h>

#define QUIRVEN_AVX2 __attribute__((target("avx2,fma")))

namespace avx2 {

// Keeps a value as it is made: a constant stays one register, or one load, rather
// than a chain of shifts and adds or a broadcast at each use.
QUIRVEN_AVX2 inline __m256i opaque(__m256i constant)
{
    __asm__("" : "+x"(constant));
    return constant;
}

// Constants for a loop, made before it: made where they are used, the compiler
// makes each anew in every pass, by a broadcast or from a general register.
QUIRVEN_AVX2 inline __m256i constant_epi64(long long value)
{
    return opaque(_mm256_set1_epi64x(value));
}

QUIRVEN_AVX2 inline __m256i constant_epi32(int value)
{
    return opaque(_mm256_set1_epi32(value));
}

QUIRVEN_AVX2 inline __m256i constant_epi16(short value)
{
    return opaque(_mm256_set1_epi16(value));
}

QUIRVEN_AVX2 inline __m256d constant_pd(double value)
{
    __m256d lanes = _mm256_set1_pd(value);
    __asm__("" : "+x"(lanes));
    return lanes;
}

QUIRVEN_AVX2 inline __m256 constant_ps(float value)
{
    __m256 lanes = _mm256_set1_ps(value);
    __asm__("" : "+x"(lanes));
    return lanes;
}

// The constants of split_hundreds_into_bytes and split_tens.
struct DigitSplits {
    __m256i hundredths;     // ceil(2^19 / 100)
    __m256i hundreds_rest;  // 100 * 256 - 1
    __m256i tenths;         // ceil(2^16 / 10)
    __m256i tens_rest;      // 10 * 256 - 1
};

QUIRVEN_AVX2 inline DigitSplits digit_splits()
{
    return {constant_epi16(5243), constant_epi16(100 * 256 - 1), constant_epi16(6554),
            constant_epi16(10 * 256 - 1)};
}

// Numbers below 10^4 in 16-bit lanes as two bytes each, the hundreds below and the
// rest above: (x << 8) - (x / 100) * (100 * 256 - 1), modulo 2^16.
QUIRVEN_AVX2 inline __m256i split_hundreds_into_bytes(__m256i x, const DigitSplits& c)
{
    __m256i hundreds = _mm256_srli_epi16(_mm256_mulhi_epu16(x, c.hundredths), 3);
    return _mm256_sub_epi16(_mm256_slli_epi16(x, 8), _mm256_mullo_epi16(hundreds, c.hundreds_rest));
}

// Numbers below 100 in 16-bit lanes as one digit in each byte, the tens first:
// (x << 8) - (x / 10) * (10 * 256 - 1). The bytes hold 0 to 9, not yet ASCII.
QUIRVEN_AVX2 inline __m256i split_tens(__m256i x, const DigitSplits& c)
{
    __m256i tens = _mm256_mulhi_epu16(x, c.tenths);
    return _mm256_sub_epi16(_mm256_slli_epi16(x, 8), _mm256_mullo_epi16(tens, c.tens_rest));
}

// The same 16 bytes in both 128-bit lanes.
QUIRVEN_AVX2 inline __m256i each_lane(const char (&bytes)[16])
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

}  // namespace avx2
