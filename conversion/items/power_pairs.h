#pragma once

// The powers of ten of the AVX2 double path, which scales in double arithmetic:
// for each binade, 2^e * 10^(12-k) as two doubles. The table is generated, exactly,
// by tools/make_powers_of_ten.cpp into power_pairs.cpp, which only the programs
// with that path link.

// Entry b, a double's biased exponent, for its binade 2^e, e = b - 1023, whose
// decade is k = floor(e * log10(2)): 2^e * 10^(12-k) = high + low within 2^-105.9
// of it, high being the double nearest it and low the double nearest the rest.
// It lies in [10^12, 10^13), and a normal value's significand in [1, 2) times it
// is the value scaled to 13 digits before the point: in double arithmetic,
// where one fused multiply-add gives a product's rounding error exactly (the AVX2
// path). Entries 0 and 2047, of zero, subnormals, Inf and NaN, are zero.
inline constexpr int BIASED_EXPONENT_COUNT = 2048;

struct PowerPair {
    double high;
    double low;
};
extern const PowerPair POWER_PAIRS[BIASED_EXPONENT_COUNT];
