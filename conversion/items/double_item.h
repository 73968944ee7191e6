#pragma once

// One double as a table item, in the form of printf's "%18.12e": 13 significant
// digits, right-aligned in at least 18 characters. Ties round to even below 1e13
// and away from zero from 1e13 up; Inf, -Inf and NaN are padded to 18; negative
// zero prints as zero.

#include <cstddef>

// The longest item: "-1.234567890123e-308".
inline constexpr std::size_t MAX_DOUBLE_ITEM = 20;

// The item is stored in whole words, so bytes past its end may be overwritten too:
// at most this many from out, within the MAX_DOUBLE_ITEM + 2 the converter leaves.
inline constexpr std::size_t DOUBLE_ITEM_WRITE_SPAN = 20;

// Writes the item at out, without terminator; returns one past its last character.
char* write_double_item(char* out, double value);
