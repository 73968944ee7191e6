#pragma once

// One 32-bit integer as a table item, in the form of printf's "%li": an optional
// minus sign and the decimal digits, no padding.

#include <cstddef>
#include <cstdint>

// The longest item: "-2147483648".
inline constexpr std::size_t MAX_LONG_ITEM = 11;

// The item is stored in whole words, so bytes past its end may be overwritten too:
// at most this many from out, within the MAX_LONG_ITEM + 2 the converter leaves.
inline constexpr std::size_t LONG_ITEM_WRITE_SPAN = 11;

// Writes the item at out, without terminator; returns one past its last character.
char* write_long_item(char* out, std::int32_t value);
