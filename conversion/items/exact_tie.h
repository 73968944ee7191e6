#pragma once

// Whether a double scaled to 13 digits lies exactly halfway between two whole
// numbers, and the digits such a tie rounds to: to even below 1e13, away from zero
// from 1e13 up. The paths that round in double arithmetic leave ties to this.
//
// Let |v| = o * 2^t with o odd, and S = |v| * 10^(12-k) for its decade k. Below
// 1e13, S = o * 5^(12-k) * 2^(t+12-k), a half whole number exactly when t = k - 13;
// from 1e13 up, S = o * 2^(t-d) / 5^d for d = k - 12, one exactly when t = k - 13
// too and 5^d divides o. Either way 2S is then odd.

#include <bit>
#include <cstdint>

namespace exact_tie_detail {

// 5^j for j below 28, the powers that fit 63 bits.
inline constexpr int POWERS_OF_FIVE = 28;

struct FivePowers {
    std::uint64_t power[POWERS_OF_FIVE];
    std::uint64_t inverse[POWERS_OF_FIVE];  // modulo 2^64
};

consteval FivePowers five_powers()
{
    FivePowers fives{};
    std::uint64_t power = 1;
    for (int j = 0; j < POWERS_OF_FIVE; ++j, power *= 5) {
        fives.power[j] = power;
        // Newton's iteration doubles the bits right each step: x = 1/p modulo 2^64.
        std::uint64_t x = power;
        for (int step = 0; step < 6; ++step)
            x *= 2 - power * x;
        fives.inverse[j] = x;
    }
    return fives;
}

inline constexpr FivePowers FIVES = five_powers();

}  // namespace exact_tie_detail

// bits: a normal double; decade: k, for which S lies in [10^12, 10^13) or just
// below. Returns whether S is a tie, and if so stores its 13 digits (10^13 where
// they round up into the next decade).
inline bool tie_digits(std::uint64_t bits, int decade, std::uint64_t& digits)
{
    using exact_tie_detail::FIVES;
    using exact_tie_detail::POWERS_OF_FIVE;
    const std::uint64_t significand = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
    const int zeros = std::countr_zero(significand);
    const std::uint64_t odd = significand >> zeros;
    const int twos = static_cast<int>(bits >> 52 & 0x7FF) - 1023 - 52 + zeros;
    if (twos != decade - 13)
        return false;
    std::uint64_t twice;  // 2S
    if (decade <= 12) {
        if (12 - decade >= POWERS_OF_FIVE)
            return false;
        twice = odd * FIVES.power[12 - decade];  // 2S itself, below 2^46: no overflow
    } else {
        const int d = decade - 12;
        if (d >= POWERS_OF_FIVE)
            return false;
        // o is a multiple of 5^d exactly when o / 5^d modulo 2^64 is small enough.
        twice = odd * FIVES.inverse[d];
        if (twice > UINT64_MAX / FIVES.power[d])
            return false;
    }
    const std::uint64_t below = twice >> 1;
    digits = below + (decade >= 13 ? 1 : (below & 1));
    return true;
}
