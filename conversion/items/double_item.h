#pragma once

// One double as a table item, in the form of printf's "%18.12e": 13 significant
// digits, right-aligned in at least 18 characters. Ties round to even below 1e13
// and away from zero from 1e13 up; Inf, -Inf and NaN are padded to 18; negative
// zero prints as zero.

#include <cstddef>
#include <cstdint>

// The longest item: "-1.234567890123e-308".
inline constexpr std::size_t MAX_DOUBLE_ITEM = 20;

// The item is stored in whole words, so bytes past its end may be overwritten too:
// at most this many from out, within the MAX_DOUBLE_ITEM + 2 the converter leaves.
inline constexpr std::size_t DOUBLE_ITEM_WRITE_SPAN = 20;

// Writes the item at out, without terminator; returns one past its last character.
char* write_double_item(char* out, double value);

// What the item of a normal double (neither zero, subnormal, Inf nor NaN) shows
// of its magnitude before its exponent is read: its 13 digits rounded, 10^13
// where they round up into the next decade, and the decade's exponent k, the
// digits standing for digits * 10^(k - 12).
struct ItemDigits {
    std::uint64_t digits;
    int exponent;
};
ItemDigits normal_item_digits(double value);
