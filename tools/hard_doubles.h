#pragma once

// Doubles that are hard to format to 13 digits: those nearest a power of ten or a
// 13-digit midpoint, and exact ties, the last two drawn at random. Shared by the unit
// tests and the verification program.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

// The double nearest 10^k, for sweeps across every decade boundary.
inline double nearest_power_of_ten(int k)
{
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", k);
    return std::strtod(text, nullptr);
}

// The double nearest (n + 1/2) * 10^(k-12) for a random 13-digit n.
inline double near_midpoint(std::mt19937_64& random, int k)
{
    std::uniform_int_distribution<std::uint64_t> digits(1000000000000, 9999999999999);
    char text[40];  // the 13 digits and a 5
    std::snprintf(text, sizeof text, "%" PRIu64 "5e%d", digits(random), k - 13);
    return std::strtod(text, nullptr);
}

// Exact ties exist only where the midpoint is a double. Below 1e13 they are
// q * 2^-(s+1) for odd q with q * 5^s the doubled midpoint, 2e12 <= q * 5^s < 2e13,
// so for s from 0 to MAX_TIE_SCALE only.
inline constexpr int MAX_TIE_SCALE = 19;

inline double tie_below_1e13(std::mt19937_64& random, int s)
{
    double five_to_s = std::pow(5.0, s);
    auto low = static_cast<std::uint64_t>(std::ceil(2e12 / five_to_s));
    auto high = static_cast<std::uint64_t>(std::floor(2e13 / five_to_s));
    std::uint64_t q = (low + random() % (high - low + 1)) | 1;
    if (q > high)
        q -= 2;
    return std::ldexp(static_cast<double>(q), -(s + 1));
}

// From 1e13 up they are (2n+1) * 5^d * 2^(d-1), a 13-digit n followed by d dropped
// digits 50...0, with (2n+1) * 5^d below 2^53: d from 1 to MAX_TIE_DROPPED only.
inline constexpr int MAX_TIE_DROPPED = 5;

inline double tie_from_1e13(std::mt19937_64& random, int d)
{
    double five_to_d = std::pow(5.0, d);
    auto high = std::min<std::uint64_t>(9999999999999,
                                        static_cast<std::uint64_t>((0x1p53 / five_to_d - 1) / 2));
    std::uint64_t n = 1000000000000 + random() % (high - 1000000000000 + 1);
    return std::ldexp(static_cast<double>(2 * n + 1) * five_to_d, d - 1);
}
