#include "conversion/double_item.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

__extension__ typedef unsigned __int128 uint128;

char* write_padded(char* out, const char* text, std::size_t length)
{
    constexpr std::size_t width = 18;
    if (length < width) {
        std::memset(out, ' ', width - length);
        out += width - length;
    }
    std::memcpy(out, text, length);
    return out + length;
}

// From 1e13 up the first dropped digit alone decides, so an exact tie rounds away
// from zero. A tie needs an integral value below 1e35, which fits 128 bits.
bool is_tie_from_1e13_up(double magnitude)
{
    if (magnitude < 1e13 || magnitude >= 1e35)
        return false;
    auto n = static_cast<uint128>(magnitude);
    uint128 p = 1;
    for (uint128 q = n; q >= 10000000000000u; q /= 10)
        p *= 10;
    return n % p == p / 2;
}

}  // namespace

char* write_double_item(char* out, double value)
{
    if (std::isnan(value))
        return write_padded(out, "NaN", 3);
    if (std::isinf(value))
        return value < 0 ? write_padded(out, "-Inf", 4) : write_padded(out, "Inf", 3);
    if (value == 0)
        value = 0;  // negative zero prints without its sign

    char text[32];
    double magnitude = std::fabs(value);
    char* end;
    if (is_tie_from_1e13_up(magnitude)) {
        // The tie was settled downward by to_chars only when the kept digit was even:
        // nudge the magnitude up one unit past the tie.
        double above = std::nextafter(magnitude, INFINITY);
        end = std::to_chars(text, text + sizeof text, std::signbit(value) ? -above : above,
                            std::chars_format::scientific, 12).ptr;
    } else {
        end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 12).ptr;
    }
    return write_padded(out, text, static_cast<std::size_t>(end - text));
}
