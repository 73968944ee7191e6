// The 64-bit division that the compiler calls for in 32-bit code (the helpers'
// names and arguments are GCC's): the library that usually brings them is
// built for protected mode and cannot be linked here. The 386 divides 64 bits
// by 32 in one instruction; wider divisors take the quotient from their
// leading 32 bits and correct it by one (Hacker's Delight, 9-5).

#include <cstdint>

namespace {

// (high << 32 | low) / divisor, when high < divisor, so that the quotient fits.
std::uint32_t divide_by_word(std::uint32_t high, std::uint32_t low, std::uint32_t divisor,
                             std::uint32_t& remainder)
{
    std::uint32_t quotient = 0;
    __asm__("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
}

std::uint64_t divide(std::uint64_t n, std::uint64_t d, std::uint64_t& remainder)
{
    const auto n_high = static_cast<std::uint32_t>(n >> 32);
    const auto n_low = static_cast<std::uint32_t>(n);
    const auto d_high = static_cast<std::uint32_t>(d >> 32);
    const auto d_low = static_cast<std::uint32_t>(d);
    std::uint32_t rest = 0;
    if (d_high == 0) {
        // Two steps of the schoolbook division by one word.
        const std::uint32_t q_high = n_high / d_low;
        const std::uint32_t q_low = divide_by_word(n_high % d_low, n_low, d_low, rest);
        remainder = rest;
        return std::uint64_t{q_high} << 32 | q_low;
    }
    // The quotient has at most 32 bits. Divided by the divisor's leading word,
    // normalised, half the dividend gives it or one more than it.
    const int shift = __builtin_clz(d_high);
    const auto leading = static_cast<std::uint32_t>((d << shift) >> 32);
    const std::uint64_t half = n >> 1;
    std::uint32_t q = divide_by_word(static_cast<std::uint32_t>(half >> 32),
                                     static_cast<std::uint32_t>(half), leading, rest) >>
                      (31 - shift);
    if (q != 0)
        --q;
    std::uint64_t r = n - static_cast<std::uint64_t>(q) * d;
    if (r >= d) {
        ++q;
        r -= d;
    }
    remainder = r;
    return q;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): GCC's names
extern "C" {

std::uint64_t __udivmoddi4(std::uint64_t n, std::uint64_t d, std::uint64_t* remainder)
{
    std::uint64_t r = 0;
    const std::uint64_t q = divide(n, d, r);
    if (remainder != nullptr)
        *remainder = r;
    return q;
}

std::uint64_t __udivdi3(std::uint64_t n, std::uint64_t d)
{
    std::uint64_t r = 0;
    return divide(n, d, r);
}

std::uint64_t __umoddi3(std::uint64_t n, std::uint64_t d)
{
    std::uint64_t r = 0;
    divide(n, d, r);
    return r;
}

// The quotient rounds toward zero; the remainder takes the dividend's sign.
std::int64_t __divdi3(std::int64_t n, std::int64_t d)
{
    std::uint64_t r = 0;
    const std::uint64_t magnitude =
        divide(n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n),
               d < 0 ? 0 - static_cast<std::uint64_t>(d) : static_cast<std::uint64_t>(d), r);
    return static_cast<std::int64_t>((n < 0) != (d < 0) ? 0 - magnitude : magnitude);
}

std::int64_t __moddi3(std::int64_t n, std::int64_t d)
{
    std::uint64_t r = 0;
    divide(n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n),
           d < 0 ? 0 - static_cast<std::uint64_t>(d) : static_cast<std::uint64_t>(d), r);
    return static_cast<std::int64_t>(n < 0 ? 0 - r : r);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
