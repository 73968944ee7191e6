#include "conversion/long_item.h"

#include "conversion/decimal_digits.h"

#include <bit>
#include <cstring>

namespace {

// 0 where 10^0 belongs: zero has one digit like the other values below 10.
constexpr std::uint32_t POWERS_OF_TEN[10] = {
    0, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000,
};

int decimal_length(std::uint32_t n)
{
    // 1233 / 4096 is just above log10(2): the estimate is the length or one more.
    int estimate = std::bit_width(n | 1) * 1233 >> 12;
    return estimate + 1 - (n < POWERS_OF_TEN[estimate]);
}

}  // namespace

char* write_long_item(char* out, std::int32_t value)
{
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    *out = '-';
    out += value < 0;

    // Up to two digits above the low eight; those eight with leading zeros, which are
    // shifted out when nothing stands above them.
    int length = decimal_length(magnitude);
    std::uint32_t high = magnitude / 100000000;
    int above = length > 8 ? length - 8 : 0;
    std::uint16_t high_text = static_cast<std::uint16_t>(two_digits(high) >> (8 * (2 - above)));
    std::uint64_t low_text = eight_digits(magnitude - high * 100000000) >> (8 * (8 - length + above));
    std::memcpy(out, &high_text, 2);
    std::memcpy(out + above, &low_text, 8);
    return out + length;
}
