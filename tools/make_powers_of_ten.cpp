// Writes conversion/items/powers_of_ten.cpp and conversion/items/power_pairs.cpp, the
// tables of conversion/items/powers_of_ten.h and power_pairs.h, computed exactly with
// arbitrary-precision integers; before writing, checks its exponent estimates and the
// ranges the double formatters rely on.
//
//   make_powers_of_ten POWERS_FILE PAIRS_FILE

#include "conversion/items/power_pairs.h"
#include "conversion/items/powers_of_ten.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

// An unsigned integer of any size: 32-bit limbs, least significant first.
using Big = std::vector<std::uint32_t>;

void trim(Big& a)
{
    while (!a.empty() && a.back() == 0)
        a.pop_back();
}

void add_small(Big& a, std::uint32_t addend)
{
    std::uint64_t carry = addend;
    for (std::size_t i = 0; carry != 0; ++i) {
        if (i == a.size())
            a.push_back(0);
        carry += a[i];
        a[i] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
}

void multiply_small(Big& a, std::uint32_t factor)
{
    std::uint64_t carry = 0;
    for (auto& limb : a) {
        carry += std::uint64_t{limb} * factor;
        limb = static_cast<std::uint32_t>(carry);
        carry >>= 32;
    }
    if (carry != 0)
        a.push_back(static_cast<std::uint32_t>(carry));
}

// Returns the remainder.
std::uint32_t divide_small(Big& a, std::uint32_t divisor)
{
    std::uint64_t rest = 0;
    for (std::size_t i = a.size(); i-- > 0;) {
        rest = rest << 32 | a[i];
        a[i] = static_cast<std::uint32_t>(rest / divisor);
        rest %= divisor;
    }
    trim(a);
    return static_cast<std::uint32_t>(rest);
}

void shift_left(Big& a, int bits)
{
    a.insert(a.begin(), static_cast<std::size_t>(bits / 32), 0);
    if (bits % 32 != 0)
        multiply_small(a, std::uint32_t{1} << (bits % 32));
}

// Returns whether the bits shifted out were all zero.
bool shift_right(Big& a, int bits)
{
    bool exact = true;
    for (; bits >= 32 && !a.empty(); bits -= 32) {
        exact = exact && a.front() == 0;
        a.erase(a.begin());
    }
    if (bits >= 32 || a.empty()) {
        a.clear();
        return exact;
    }
    if (bits > 0)
        exact = divide_small(a, std::uint32_t{1} << bits) == 0 && exact;
    return exact;
}

int bit_length(const Big& a)
{
    if (a.empty())
        return 0;
    int bits = 32 * static_cast<int>(a.size() - 1);
    for (std::uint32_t top = a.back(); top != 0; top >>= 1)
        ++bits;
    return bits;
}

std::uint64_t word(const Big& a, std::size_t index)
{
    std::uint64_t low = 2 * index < a.size() ? a[2 * index] : 0;
    std::uint64_t high = 2 * index + 1 < a.size() ? a[2 * index + 1] : 0;
    return high << 32 | low;
}

// floor(10^s * 2^shift), and whether that is exact.
Big floor_scaled(int s, int shift, bool& exact)
{
    // 10^s * 2^shift = 5^s * 2^(s + shift)
    Big a{1};
    if (s > 0)
        for (int i = 0; i < s; ++i)
            multiply_small(a, 5);
    int twos = s + shift;
    exact = true;
    if (twos >= 0)
        shift_left(a, twos);
    else
        exact = shift_right(a, -twos);
    for (int i = 0; i < -s; ++i)
        exact = divide_small(a, 5) == 0 && exact;
    return a;
}

// The sign of 10^k - 2^e.
int compare_pow10_pow2(int k, int e)
{
    bool exact;
    Big ratio = floor_scaled(k, -e, exact);  // floor(10^k / 2^e)
    if (ratio.empty())
        return -1;
    return ratio == Big{1} && exact ? 0 : 1;
}

// floor(e * log10(2)): the decimal exponent of 2^e; checked below.
int floor_log10_pow2(int e)
{
    return (e * 78913) >> 18;
}

// floor(j * log2(10)): the binary exponent of 10^j; checked below.
int floor_log2_pow10(int j)
{
    return (j * 1741647) >> 19;
}

bool fail(const char* what, int at)
{
    std::fprintf(stderr, "make_powers_of_ten: %s fails at %d\n", what, at);
    return false;
}

bool check_estimates()
{
    for (int e = MIN_BINARY_EXPONENT; e <= MAX_BINARY_EXPONENT; ++e) {
        int k = floor_log10_pow2(e);
        if (compare_pow10_pow2(k, e) > 0 || compare_pow10_pow2(k + 1, e) <= 0)
            return fail("floor_log10_pow2", e);
    }
    // Each entry k needs those of 12 - k and of k + 1.
    for (int j = 12 - MAX_DECIMAL_EXPONENT - 1; j <= 12 - MIN_DECIMAL_EXPONENT + 1; ++j) {
        int e = floor_log2_pow10(j);
        if (compare_pow10_pow2(j, e) < 0 || compare_pow10_pow2(j, e + 1) >= 0)
            return fail("floor_log2_pow10", j);
    }
    // The product's top word holds the integer part above bit r; the formatter shifts
    // the significand right by r - 19 (bits it can spare: the low 11 are zero) so that
    // the split is always at bit 19, the fraction bits its error bound needs.
    for (int e = MIN_BINARY_EXPONENT; e <= MAX_BINARY_EXPONENT; ++e) {
        int k0 = floor_log10_pow2(e);
        for (int k = k0; k <= k0 + (e == floor_log2_pow10(k0 + 1)); ++k) {
            int r = 62 - e - floor_log2_pow10(12 - k);
            if (r < 19 || r > 19 + 11)
                return fail("the split of the product", e);
        }
    }
    return true;
}

// 10^s / 2^floor(log2(10^s)) as high + low: high the double nearest it, in [1, 2),
// and low the double nearest the rest. The rest is taken from 10^s * 2^(116 - e),
// whose top 53 of 117 bits round to high; it is below 2^63 units of 2^-116, so
// its floor loses less than 2^-116 and its conversion rounds it to nearest.
bool power_pair(int s, PowerPair& pair)
{
    int e = floor_log2_pow10(s);
    bool exact;
    Big scaled = floor_scaled(s, 116 - e, exact);
    if (bit_length(scaled) != 117)
        return false;
    std::uint64_t rest = word(scaled, 0);
    std::uint64_t high = word(scaled, 1) + (rest >> 63);  // rounded to nearest, ties up
    if (high >> 53 != 0)
        return false;
    pair.high = std::ldexp(static_cast<double>(high), -52);
    pair.low = std::ldexp(static_cast<double>(static_cast<std::int64_t>(rest)), -116);
    return true;
}

bool write_tables(std::FILE* file)
{
    std::fprintf(file,
                 "// Generated by tools/make_powers_of_ten.cpp; do not edit.\n"
                 "\n"
                 "#include \"conversion/items/powers_of_ten.h\"\n"
                 "\n"
                 "const std::uint64_t BINADES[BINARY_EXPONENT_COUNT] = {\n");
    for (int e = MIN_BINARY_EXPONENT; e <= MAX_BINARY_EXPONENT; ++e) {
        int k = floor_log10_pow2(e);
        std::uint64_t index = static_cast<std::uint64_t>(k - MIN_DECIMAL_EXPONENT);
        std::uint64_t start_less_one_step = ~std::uint64_t{0x7FF};  // never reached
        if (floor_log2_pow10(k + 1) == e) {
            // the least significand in the next decade, rounded up to a multiple of 2^11
            bool exact;
            Big start = floor_scaled(k + 1, 63 - e, exact);
            if (!exact)
                add_small(start, 1);
            bool multiple = shift_right(start, 11);
            if (!multiple)
                add_small(start, 1);
            if (bit_length(start) != 53 && start != Big{0, 1 << 21})  // 2^53: past every m
                return fail("the decade start's size", e);
            if (bit_length(start) == 53)
                start_less_one_step = (word(start, 0) - 1) << 11;
        }
        std::fprintf(file, "    0x%016" PRIx64 ",  // 2^%d\n", start_less_one_step | index, e);
    }

    std::fprintf(file,
                 "};\n\nconst DecimalExponent DECIMAL_EXPONENTS[DECIMAL_EXPONENT_COUNT] = {\n");
    std::vector<std::uint64_t> lows;
    for (int k = MIN_DECIMAL_EXPONENT; k <= MAX_DECIMAL_EXPONENT; ++k) {
        int s = 12 - k;
        int power_exponent = floor_log2_pow10(s);
        bool exact;
        // rounded to nearest as (floor(2x) + 1) / 2
        Big power = floor_scaled(s, 128 - power_exponent, exact);
        add_small(power, 1);
        shift_right(power, 1);
        if (bit_length(power) != 128)
            return fail("the power's size", k);
        lows.push_back(word(power, 0));

        char text[8];  // "+05", "-308"
        int digits = std::snprintf(text, sizeof text, "%+03d", k) - 1;
        char last[4] = {'0', 0};  // the fourth character, or 0 for a two-digit exponent
        if (digits == 3)
            std::snprintf(last, sizeof last, "'%c'", text[3]);
        std::fprintf(file, "    {0x%016" PRIx64 ", {'%c', '%c', '%c', %s}, %d, %d},\n",
                     word(power, 1), text[0], text[1], text[2], last, power_exponent, digits);
    }

    std::fprintf(file, "};\n\nconst std::uint64_t POWER_LOWS[DECIMAL_EXPONENT_COUNT] = {\n");
    for (int k = MIN_DECIMAL_EXPONENT; k <= MAX_DECIMAL_EXPONENT; ++k)
        std::fprintf(file, "    0x%016" PRIx64 ",  // 10^%d\n",
                     lows[static_cast<std::size_t>(k - MIN_DECIMAL_EXPONENT)], 12 - k);

    std::fprintf(file, "};\n");
    return true;
}

bool write_pairs(std::FILE* file)
{
    std::fprintf(file,
                 "// Generated by tools/make_powers_of_ten.cpp; do not edit.\n"
                 "\n"
                 "#include \"conversion/items/power_pairs.h\"\n"
                 "\n"
                 "const PowerPair POWER_PAIRS[BIASED_EXPONENT_COUNT] = {\n");
    std::fprintf(file, "    {0x0p+0, 0x0p+0},  // zero and subnormals\n");
    for (int e = 1 - 1023; e <= 2046 - 1023; ++e) {
        // 10^s as the pair times 2^f, scaled by 2^e exactly
        int s = 12 - floor_log10_pow2(e);
        PowerPair pair{};
        if (!power_pair(s, pair))
            return fail("the power pair", e);
        int f = floor_log2_pow10(s);
        std::fprintf(file, "    {%a, %a},  // 2^%d * 10^%d\n", std::ldexp(pair.high, e + f),
                     std::ldexp(pair.low, e + f), e, s);
    }
    std::fprintf(file, "    {0x0p+0, 0x0p+0},  // Inf and NaN\n};\n");
    return true;
}

bool write_file(const char* name, bool (*write)(std::FILE*))
{
    std::FILE* file = std::fopen(name, "w");
    if (file == nullptr) {
        std::perror(name);
        return false;
    }
    bool written = write(file);
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_powers_of_ten POWERS_FILE PAIRS_FILE\n");
        return 2;
    }
    if (!check_estimates())
        return 1;
    return write_file(argv[1], write_tables) && write_file(argv[2], write_pairs) ? 0 : 1;
}
