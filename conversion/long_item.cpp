#include "conversion/long_item.h"

#include "conversion/decimal_digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// For each bit width w - 1 of n: (d << 32) + 2^32 - 10^d, where d is the length of
// 2^(w-1), so that adding n carries into the top word exactly when n reaches 10^d;
// d << 32 alone where no power of ten has that width.
constexpr std::array<std::uint64_t, 32> LENGTH_STEPS = [] {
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

std::size_t decimal_length(std::uint32_t n)
{
    return (n + LENGTH_STEPS[static_cast<std::size_t>(std::bit_width(n | 1) - 1)]) >> 32;
}

}  // namespace

char* write_long_item(char* out, std::int32_t value)
{
    auto magnitude = static_cast<std::uint32_t>(value);
    std::uint32_t negative = magnitude >> 31;
    if (negative != 0)
        magnitude = 0 - magnitude;
    *out = '-';
    out += negative;

    // Up to two digits above the low eight; those eight with leading zeros, which are
    // shifted out when nothing stands above them.
    std::size_t length = decimal_length(magnitude);
    std::size_t above = length > 8 ? length - 8 : 0;
    TenDigits digits = ten_digits(magnitude);
    auto high_text = static_cast<std::uint16_t>(digits.first_two >> (8 * (2 - above)));
    std::uint64_t low_text = digits.last_eight >> (8 * (8 - length + above));
    std::memcpy(out, &high_text, 2);
    std::memcpy(out + above, &low_text, 8);
    return out + length;
}
