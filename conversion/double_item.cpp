#include "conversion/double_item.h"

#include "conversion/decimal_digits.h"
#include "conversion/exact_midpoint.h"
#include "conversion/powers_of_ten.h"

#include <bit>
#include <cstdint>
#include <cstring>

// How it works: the value m * 2^(E-63) (m with its top bit set) lies in the decade
// of 10^k; scaled by 10^(12-k) from SCALING_POWERS it has 13 digits before the
// point. The 192-bit product of m and the 128-bit power, less its low word, is off
// by under 2^65, which is under 2^-18 of the lowest bit of the 64-bit fraction taken
// from it (the fraction starts at least 83 bits up). So a fraction more than one
// unit away from one half rounds the digits correctly; only the ones within a small
// window of it, exact ties among them, are settled by exact arithmetic.

namespace {

__extension__ typedef unsigned __int128 uint128;

static_assert(DOUBLE_ITEM_WRITE_SPAN <= MAX_DOUBLE_ITEM + 2);

constexpr std::uint64_t TEN_TO_12 = 1000000000000;
constexpr std::uint64_t TEN_TO_13 = 10 * TEN_TO_12;

// Fractions this close to one half, in units of 2^-64, go to the exact comparison.
// One unit would do; the rest is margin at no measurable cost.
constexpr std::uint64_t HALF = std::uint64_t{1} << 63;
constexpr std::uint64_t CLOSE_CALL = 16;

char* write_text(char* out, const char (&text)[MAX_DOUBLE_ITEM - 1])
{
    std::memcpy(out, text, sizeof text - 1);
    return out + sizeof text - 1;
}

[[gnu::cold]] [[gnu::noinline]] char* write_non_finite(char* out, std::uint64_t bits)
{
    if (bits << 12 != 0)
        return write_text(out, "               NaN");
    return bits >> 63 ? write_text(out, "              -Inf") : write_text(out, "               Inf");
}

// Whether digits, the scaled value's integer part, rounds up; for the close calls.
[[gnu::cold]] [[gnu::noinline]] bool rounds_up_exactly(std::uint64_t m, int e, int k,
                                                       std::uint64_t digits)
{
    int side = compare_with_midpoint(m, e, 12 - k, digits);
    if (side != 0)
        return side > 0;
    // A tie: to even below 1e13; from 1e13 up the first dropped digit, a 5, rounds up.
    return k >= 13 || (digits & 1) != 0;
}

// Writes "d.dddddddddddde" followed by the exponent's sign and digits.
char* write_scientific(char* out, std::uint64_t digits, int k)
{
    auto leading = static_cast<std::uint32_t>(digits / 1000000);  // 7 digits
    auto trailing = static_cast<std::uint32_t>(digits % 1000000);  // 6 digits
    std::uint64_t head = eight_digits(leading);  // "0ddddddd": the zero becomes the point
    head = (head & ~std::uint64_t{0xFFFF}) | (head >> 8 & 0xFF) | std::uint64_t{'.'} << 8;
    std::uint64_t tail = eight_digits(trailing) >> 16 | std::uint64_t{'e'} << 48 |
                         (k < 0 ? std::uint64_t{'-'} : std::uint64_t{'+'}) << 56;
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &tail, 8);

    auto magnitude = static_cast<std::uint32_t>(k < 0 ? -k : k);
    std::uint32_t hundreds = magnitude / 100;
    std::uint32_t three = ('0' + hundreds) | std::uint32_t{two_digits(magnitude - 100 * hundreds)} << 8;
    bool wide = hundreds != 0;
    std::uint32_t exponent = three >> (wide ? 0 : 8);
    std::memcpy(out + 16, &exponent, 4);
    return out + 18 + wide;
}

}  // namespace

char* write_double_item(char* out, double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    auto biased = static_cast<unsigned>(bits >> 52) & 0x7FF;
    std::uint64_t m;
    int binary_exponent;
    if (biased - 1 < 0x7FE) [[likely]] {
        m = bits << 11 | std::uint64_t{1} << 63;
        binary_exponent = static_cast<int>(biased) - 1023;
    } else {
        if (biased != 0)
            return write_non_finite(out, bits);
        std::uint64_t fraction = bits << 12;
        if (fraction == 0)
            return write_text(out, "0.000000000000e+00");  // either sign
        int shift = std::countl_zero(fraction);
        m = fraction << shift;
        binary_exponent = -1023 - shift;
    }
    *out = '-';
    out += bits >> 63;

    // The decimal exponent: the estimate, or the next one from the threshold up.
    int k = floor_log10_pow2(binary_exponent);
    int index = k - MIN_DECIMAL_EXPONENT;
    int next = (binary_exponent == floor_log2_pow10(k + 1)) & (m >= DECADE_THRESHOLDS[index]);
    k += next;
    index += next;

    const Uint128Parts& power = SCALING_POWERS[index];
    uint128 upper = uint128{m} * power.high + (uint128{m} * power.low >> 64);  // bits 64..191
    auto top = static_cast<std::uint64_t>(upper >> 64);
    auto middle = static_cast<std::uint64_t>(upper);
    int point = 62 - binary_exponent - floor_log2_pow10(12 - k);  // 19..24 bits into top
    std::uint64_t digits = top >> point;
    std::uint64_t fraction = top << (64 - point) | middle >> point;

    if (fraction - (HALF - CLOSE_CALL) < 2 * CLOSE_CALL) [[unlikely]]
        digits += rounds_up_exactly(m, binary_exponent - 63, k, digits);
    else
        digits += fraction >> 63;
    // 9.9999999999995 and up round into the next decade
    bool carried = digits == TEN_TO_13;
    digits = carried ? TEN_TO_12 : digits;
    return write_scientific(out, digits, k + carried);
}
