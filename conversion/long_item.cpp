#include "conversion/long_item.h"

#include "conversion/decimal_digits.h"

#include <bit>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 uint128;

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

    // All ten digits, leading zeros included, in an 80-bit word; then the zeros are
    // shifted out and the digits stored in two pieces.
    int length = decimal_length(magnitude);
    uint128 text = two_digits(magnitude / 100000000) |
                   uint128{eight_digits(magnitude % 100000000)} << 16;
    text >>= 8 * (10 - length);
    auto first = static_cast<std::uint64_t>(text);
    auto last = static_cast<std::uint16_t>(text >> 64);
    std::memcpy(out, &first, 8);
    std::memcpy(out + 8, &last, 2);
    return out + length;
}
