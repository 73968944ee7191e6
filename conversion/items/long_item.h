#pragma once

// One 32-bit integer as a table item, in the form of printf's "%li": an optional
// minus sign and the decimal digits, no padding.

#include "conversion/items/decimal_digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The longest item: "-2147483648".
inline constexpr std::size_t MAX_LONG_ITEM = 11;

// The item is stored in whole words, so bytes past its end may be overwritten too:
// at most this many from out, within the MAX_LONG_ITEM + 2 the converter leaves.
inline constexpr std::size_t LONG_ITEM_WRITE_SPAN = 11;

// Writes the item at out, without terminator; returns one past its last character.
char* write_long_item(char* out, std::int32_t value);

// An item's text before it is stored: its digits as words, and what of them to keep.
struct LongText {
    std::uint64_t last_eight;  // the last eight digits, leading zeros included, as eight_digits
    std::uint16_t first_two;   // the two digits above them, as two_digits
    std::uint32_t length;      // the number of digits, without leading zeros
    std::uint32_t negative;    // 1 when a minus sign comes first
};

namespace long_item_detail {

// For each bit width w - 1 of n: (d << 32) + 2^32 - 10^d, where d is the length of
// 2^(w-1), so that adding n carries into the top word exactly when n reaches 10^d;
// d << 32 alone where no power of ten has that width.
inline constexpr std::array<std::uint64_t, 32> LENGTH_STEPS = [] {
    std::array<std::uint64_t, 32> steps{};
    std::uint64_t power = 10;  // 10^d
    std::uint64_t d = 1;
    for (int bit = 0; bit < 32; ++bit) {
        if ((std::uint64_t{1} << bit) >= power) {
            power *= 10;
            ++d;
        }
        steps[static_cast<std::size_t>(bit)] =
            (d << 32) + (power < (std::uint64_t{1} << 32) ? (std::uint64_t{1} << 32) - power : 0);
    }
    return steps;
}();

inline std::uint32_t decimal_length(std::uint32_t n)
{
    return static_cast<std::uint32_t>(
        (n + LENGTH_STEPS[static_cast<std::size_t>(31 ^ std::countl_zero(n | 1))]) >> 32);
}

// The digits above the last eight of a 32-bit magnitude (at most 21), as two_digits.
inline constexpr std::size_t FIRST_TWO_COUNT = 22;
inline constexpr std::array<std::uint16_t, FIRST_TWO_COUNT> FIRST_TWO = [] {
    std::array<std::uint16_t, FIRST_TWO_COUNT> texts{};
    for (std::size_t n = 0; n < FIRST_TWO_COUNT; ++n)
        texts[n] = two_digits(static_cast<std::uint32_t>(n));
    return texts;
}();

// The text of value but for its last eight digits, which are left in last_eight's
// place as a number below 10^8.
inline LongText start_text(std::int32_t value)
{
    auto magnitude = static_cast<std::uint32_t>(value);
    std::uint32_t negative = magnitude >> 31;
    if (negative != 0)
        magnitude = 0 - magnitude;
    std::uint32_t above = magnitude / 100000000;
    return {magnitude - above * 100000000, FIRST_TWO[above], decimal_length(magnitude), negative};
}

}  // namespace long_item_detail

// The texts of two items at once: one pass of the digit arithmetic serves both.
inline void long_texts(std::int32_t a, std::int32_t b, LongText& text_a, LongText& text_b)
{
    text_a = long_item_detail::start_text(a);
    text_b = long_item_detail::start_text(b);
    EightDigitsPair digits = eight_digits_pair(static_cast<std::uint32_t>(text_a.last_eight),
                                               static_cast<std::uint32_t>(text_b.last_eight));
    text_a.last_eight = digits.first;
    text_b.last_eight = digits.second;
}

// Where the kept digits of an item of each length go: the shifts that drop the
// leading zeros of the two words, and the offset of the last eight.
struct LongLayout {
    std::uint8_t first_shift;
    std::uint8_t last_shift;
    std::uint8_t above;
};
inline constexpr std::array<LongLayout, 11> LONG_LAYOUTS = [] {
    std::array<LongLayout, 11> layouts{};
    for (std::uint32_t length = 1; length <= 10; ++length) {
        std::uint32_t above = length > 8 ? length - 8 : 0;
        layouts[length] = {static_cast<std::uint8_t>(8 * (2 - above)),
                           static_cast<std::uint8_t>(8 * (8 - length + above)),
                           static_cast<std::uint8_t>(above)};
    }
    return layouts;
}();

// Stores the item of text at out, in whole words; returns one past its last character.
inline char* write_long_text(char* out, const LongText& text)
{
    *out = '-';
    out += text.negative;
    const LongLayout& layout = LONG_LAYOUTS[text.length];
    auto first_two = static_cast<std::uint16_t>(text.first_two >> layout.first_shift);
    std::uint64_t last_eight = text.last_eight >> layout.last_shift;
    std::memcpy(out, &first_two, 2);
    std::memcpy(out + layout.above, &last_eight, 8);
    return out + text.length;
}
