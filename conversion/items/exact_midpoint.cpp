#include "conversion/items/exact_midpoint.h"

#include <algorithm>

namespace {

// Unsigned integers big enough for both sides of the comparison: the larger side is
// at most a 64-bit significand times 5^336, or 2^45 times 5^296, under 900 bits.
constexpr int CAPACITY = 32;

struct BigNumber {
    std::uint32_t limbs[CAPACITY];  // least significant first
    int size;                       // limbs in use, the top one nonzero
};

BigNumber from_word(std::uint64_t value)
{
    BigNumber a;  // only the limbs in use are ever read
    a.limbs[0] = static_cast<std::uint32_t>(value);
    a.limbs[1] = static_cast<std::uint32_t>(value >> 32);
    a.size = a.limbs[1] != 0 ? 2 : a.limbs[0] != 0 ? 1 : 0;
    return a;
}

void multiply_small(BigNumber& a, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < a.size; ++i) {
        carry += std::uint64_t{a.limbs[i]} * factor;
        a.limbs[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0)
        a.limbs[a.size++] = static_cast<std::uint32_t>(carry);
}

void multiply_pow5(BigNumber& a, int exponent)
{
    constexpr std::uint32_t pow5_13 = 1220703125;  // the largest power of 5 in 32 bits
    for (; exponent >= 13; exponent -= 13)
        multiply_small(a, pow5_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent)
        rest *= 5;
    multiply_small(a, rest);
}

void shift_left(BigNumber& a, int bits)
{
    if (a.size == 0)
        return;
    int words = bits / 32;
    int rest = bits % 32;
    std::uint32_t spill = rest == 0 ? 0 : a.limbs[a.size - 1] >> (32 - rest);
    for (int i = a.size - 1; i >= 0; --i) {
        std::uint32_t low = i == 0 || rest == 0 ? 0 : a.limbs[i - 1] >> (32 - rest);
        a.limbs[i + words] = a.limbs[i] << rest | low;
    }
    std::fill(a.limbs, a.limbs + words, 0);
    a.size += words;
    if (spill != 0)
        a.limbs[a.size++] = spill;
}

int compare(const BigNumber& a, const BigNumber& b)
{
    if (a.size != b.size)
        return a.size < b.size ? -1 : 1;
    for (int i = a.size - 1; i >= 0; --i)
        if (a.limbs[i] != b.limbs[i])
            return a.limbs[i] < b.limbs[i] ? -1 : 1;
    return 0;
}

}  // namespace

int compare_with_midpoint(std::uint64_t m, int e, int s, std::uint64_t n)
{
    // Doubled and cleared of fractions: m * 5^s * 2^(e+s+1) against 2n + 1, with every
    // negative exponent moved to the other side.
    BigNumber scaled = from_word(m);
    BigNumber midpoint = from_word(2 * n + 1);
    if (s >= 0)
        multiply_pow5(scaled, s);
    else
        multiply_pow5(midpoint, -s);
    int twos = e + s + 1;
    if (twos >= 0)
        shift_left(scaled, twos);
    else
        shift_left(midpoint, -twos);
    return compare(scaled, midpoint);
}
