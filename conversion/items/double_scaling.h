#pragma once

// The first step of a double item, which the one-at-a-time and the four-at-a-time
// paths share: the row of the value's decimal exponent, and the shift of its
// significand that puts the point of the product with the row's power at bit POINT
// of the high word. double_item.cpp says why the rounding that follows is exact.

#include "conversion/items/powers_of_ten.h"

#include <cstdint>

inline constexpr int POINT = 19;

// The close calls of the first product: fraction bits within this many units of one half.
inline constexpr std::uint64_t FIRST_CLOSE_CALL = 4;
// Added to the product's high word: one half, and the close calls' margin, so that
// the close calls are exactly those whose fraction bits are then below 2 * the margin.
inline constexpr std::uint64_t FIRST_ROUNDING =
    (std::uint64_t{1} << (POINT - 1)) + FIRST_CLOSE_CALL;
inline constexpr std::uint64_t FIRST_CLOSE_CALL_BITS =
    (std::uint64_t{1} << POINT) - 2 * FIRST_CLOSE_CALL;

struct Scaling {
    const DecimalExponent* row;
    int shift;
};

// m: the significand with its top bit set; binade: E - MIN_BINARY_EXPONENT, where
// 2^E <= |value| < 2^(E+1).
inline Scaling scaling(std::uint64_t m, std::uint64_t binade)
{
    // The binade's decimal exponent, or the next one from the decade's start up.
    std::uint64_t entry = BINADES[binade];
    const DecimalExponent* row = DECIMAL_EXPONENTS + (entry & 0x7FF) + (m > entry);
    int e2 = static_cast<int>(binade) + MIN_BINARY_EXPONENT;
    return {row, 62 - POINT - e2 - row->power_exponent};
}
