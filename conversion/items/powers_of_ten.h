#pragma once

// What the double formatter knows about each binade and each decimal exponent: where
// a binade's values reach the next decade, the power of ten that scales a value to
// 13 digits, and how the exponent reads. The tables are generated, exactly, by
// tools/make_powers_of_ten.cpp.

#include <cstdint>

// Decimal exponents k of finite nonzero doubles, 10^k <= |v| < 10^(k+1).
inline constexpr int MIN_DECIMAL_EXPONENT = -324;
inline constexpr int MAX_DECIMAL_EXPONENT = 308;
inline constexpr int DECIMAL_EXPONENT_COUNT = MAX_DECIMAL_EXPONENT - MIN_DECIMAL_EXPONENT + 1;

// Binary exponents E of finite nonzero doubles, 2^E <= |v| < 2^(E+1).
inline constexpr int MIN_BINARY_EXPONENT = -1074;
inline constexpr int MAX_BINARY_EXPONENT = 1023;
inline constexpr int BINARY_EXPONENT_COUNT = MAX_BINARY_EXPONENT - MIN_BINARY_EXPONENT + 1;

// Entry E - MIN_BINARY_EXPONENT, for the values m * 2^(E-63) with a 64-bit significand
// m whose top bit is set and whose low 11 bits are clear, as every double's is. Its
// low 11 bits hold the index (k - MIN_DECIMAL_EXPONENT) of k = floor(E * log10(2)),
// the decimal exponent of 2^E, and a value is in the next decade, k + 1, exactly when
// m > the entry: above them is the decade's start rounded up to a multiple of 2^11,
// less 2^11, or all ones where the next decade starts in a later binade.
extern const std::uint64_t BINADES[BINARY_EXPONENT_COUNT];

// Entry k - MIN_DECIMAL_EXPONENT. 10^(12-k) = power * 2^(power_exponent - 127) with
// the 128-bit power in [2^127, 2^128) rounded to nearest (exact for 0 <= 12-k <= 55):
// multiplying a value of decimal exponent k by it leaves 13 digits before the point.
struct DecimalExponent {
    std::uint64_t power_high;
    char exponent_text[4];  // k as the double item ends: its sign and digits, NUL-padded
    std::int16_t power_exponent;
    std::uint8_t exponent_digits;  // 2 or 3
};
extern const DecimalExponent DECIMAL_EXPONENTS[DECIMAL_EXPONENT_COUNT];

// The low 64 bits of each power, for the rare values the high ones cannot round.
extern const std::uint64_t POWER_LOWS[DECIMAL_EXPONENT_COUNT];
