#pragma once

// The 128-bit product of two 64-bit words, which the double formatter's scaling
// needs. Where the compiler has a 128-bit integer it gives the product in one or
// two instructions; 32-bit targets lack it and take the product from 32-bit halves.

#include <cstdint>

struct WideProduct {
    std::uint64_t high;
    std::uint64_t low;
};

// Schoolbook multiplication of the 32-bit halves; exact, carries included.
constexpr WideProduct multiply_by_halves(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a_low = a & 0xFFFFFFFF;
    const std::uint64_t a_high = a >> 32;
    const std::uint64_t b_low = b & 0xFFFFFFFF;
    const std::uint64_t b_high = b >> 32;
    const std::uint64_t low_low = a_low * b_low;
    const std::uint64_t high_low = a_high * b_low;
    const std::uint64_t low_high = a_low * b_high;
    const std::uint64_t high_high = a_high * b_high;
    // At most 3 * (2^32 - 1): no overflow.
    const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
    return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
            (middle << 32) | (low_low & 0xFFFFFFFF)};
}

inline WideProduct multiply(std::uint64_t a, std::uint64_t b)
{
#if defined(__SIZEOF_INT128__)
    const __uint128_t product = static_cast<__uint128_t>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
    return multiply_by_halves(a, b);
#endif
}
