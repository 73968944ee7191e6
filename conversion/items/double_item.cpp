#include "conversion/items/double_item.h"

#include "conversion/items/double_scaling.h"
#include "conversion/items/exact_midpoint.h"
#include "conversion/items/powers_of_ten.h"
#include "conversion/items/significand_text.h"
#include "conversion/items/wide_product.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// How it works: the value m * 2^(E-63), m with its top bit set, lies in the decade of
// 10^k, which the table of binades gives with one compare; scaled by 10^(12-k) it has
// 13 digits before the point. The significand is first shifted right by 0 to 5 of its
// 11 zero bits so that in the high word of its product with the power's high word the
// point always falls at bit 19. That word is within 2 units of the exact scaled value,
// so unless its 19 fraction bits lie within 4 units of one half it rounds correctly;
// the rare close calls are taken again with all 128 bits of the power, which leaves an
// error under 2^-18 units of a 64-bit fraction, and the closest of those, exact ties
// among them, are settled exactly.

namespace {

static_assert(DOUBLE_ITEM_WRITE_SPAN <= MAX_DOUBLE_ITEM + 2);

// The close calls of the full product, in units of 2^-64; one unit would do, the
// rest is margin.
constexpr std::uint64_t CLOSE_CALL = 16;
constexpr std::uint64_t HALF = std::uint64_t{1} << 63;

char* write_text(char* out, const char (&text)[MAX_DOUBLE_ITEM - 1])
{
    std::memcpy(out, text, sizeof text - 1);
    return out + sizeof text - 1;
}

[[gnu::cold]] [[gnu::noinline]] char* write_zero(char* out)
{
    return write_text(out, "0.000000000000e+00");  // either sign
}

[[gnu::cold]] [[gnu::noinline]] char* write_non_finite(char* out, std::uint64_t bits)
{
    if (bits << 12 != 0)
        return write_text(out, "               NaN");
    return bits >> 63 ? write_text(out, "              -Inf")
                      : write_text(out, "               Inf");
}

// Writes "d.dddddddddddde" and the exponent: digits are the 13, row the decimal exponent's.
char* write_scientific(char* out, std::uint64_t digits, const DecimalExponent* row)
{
    auto leading = static_cast<std::uint32_t>(digits / 1000000);
    auto trailing = static_cast<std::uint32_t>(digits % 1000000);
    if (leading == 10000000) [[unlikely]] {  // 9.9999999999995 and up: the next decade
        leading = 1000000;
        ++row;
    }
    store_significand_text(out, leading, trailing);
    std::memcpy(out + 15, row->exponent_text, 4);
    return out + 16 + row->exponent_digits;
}

// The digits of a close call of the first product: scaled * 2^e, taken again
// with the whole power.
[[gnu::cold]] [[gnu::noinline]] std::uint64_t close_call_digits(std::uint64_t scaled, int e,
                                                                const DecimalExponent* row)
{
    std::ptrdiff_t index = row - DECIMAL_EXPONENTS;
    WideProduct high = multiply(scaled, row->power_high);
    std::uint64_t middle = high.low + multiply(scaled, POWER_LOWS[index]).high;
    std::uint64_t top = high.high + (middle < high.low);
    std::uint64_t digits = top >> POINT;
    std::uint64_t fraction = top << (64 - POINT) | middle >> POINT;
    bool up = fraction >> 63;
    if (fraction - (HALF - CLOSE_CALL) < 2 * CLOSE_CALL) {
        int k = static_cast<int>(index) + MIN_DECIMAL_EXPONENT;
        int side = compare_with_midpoint(scaled, e, 12 - k, digits);
        // On a tie: to even below 1e13; from 1e13 up the first dropped digit, a 5, rounds up.
        up = side > 0 || (side == 0 && (k >= 13 || (digits & 1) != 0));
    }
    return digits + up;
}

// A close call of the first product, written.
[[gnu::cold]] [[gnu::noinline]] char* write_close_call(char* out, std::uint64_t scaled, int e,
                                                       const DecimalExponent* row)
{
    return write_scientific(out, close_call_digits(scaled, e, row), row);
}

// The first product's rounding of m * 2^(E-63), binade being E - MIN_BINARY_EXPONENT:
// decided(digits, row) takes its digits and the row of its decade, close(scaled, e,
// row) a close call, scaled * 2^e to be taken again.
template <typename Decided, typename Close>
inline auto round_first(std::uint64_t m, std::uint64_t binade, Decided decided, Close close)
{
    auto [row, shift] = scaling(m, binade);
    std::uint64_t scaled = m >> shift;
    std::uint64_t rounded = multiply(scaled, row->power_high).high + FIRST_ROUNDING;
    if ((rounded & FIRST_CLOSE_CALL_BITS) == 0) [[unlikely]] {
        int e2 = static_cast<int>(binade) + MIN_BINARY_EXPONENT;
        return close(scaled, e2 - 63 + shift, row);
    }
    return decided(rounded >> POINT, row);
}

}  // namespace

char* write_double_item(char* out, double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint64_t biased = bits >> 52 & 0x7FF;
    std::uint64_t m;
    std::uint64_t binade;  // E - MIN_BINARY_EXPONENT: 2^E <= |value| < 2^(E+1)
    if (biased - 1 < 0x7FE) [[likely]] {
        m = bits << 11 | std::uint64_t{1} << 63;
        binade = biased - 1023 - MIN_BINARY_EXPONENT;
    } else {
        if (biased == 0x7FF)
            return write_non_finite(out, bits);
        std::uint64_t fraction = bits << 12;
        if (fraction == 0)
            return write_zero(out);
        int shift = std::countl_zero(fraction);
        m = fraction << shift;
        binade = static_cast<std::uint64_t>(-1023 - MIN_BINARY_EXPONENT - shift);
    }
    *out = '-';
    out += bits >> 63;

    return round_first(
        m, binade,
        [out](std::uint64_t digits, const DecimalExponent* row) {
            return write_scientific(out, digits, row);
        },
        [out](std::uint64_t scaled, int e, const DecimalExponent* row) {
            return write_close_call(out, scaled, e, row);
        });
}

ItemDigits normal_item_digits(double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint64_t biased = bits >> 52 & 0x7FF;
    const auto exponent = [](const DecimalExponent* row) {
        return static_cast<int>(row - DECIMAL_EXPONENTS) + MIN_DECIMAL_EXPONENT;
    };
    return round_first(
        bits << 11 | std::uint64_t{1} << 63, biased - 1023 - MIN_BINARY_EXPONENT,
        [exponent](std::uint64_t digits, const DecimalExponent* row) {
            return ItemDigits{digits, exponent(row)};
        },
        [exponent](std::uint64_t scaled, int e, const DecimalExponent* row) {
            return ItemDigits{close_call_digits(scaled, e, row), exponent(row)};
        });
}
