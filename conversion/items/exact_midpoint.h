#pragma once

// The exact comparison behind the double formatter's rare close calls.

#include <cstdint>

// The sign (-1, 0 or 1) of m * 2^e * 10^s - (n + 1/2): on which side of the midpoint
// between n and n + 1 the scaled value lies, or 0 when it lies on it. Exact for every
// double m * 2^e and its scaling by 10^s to 13 digits (n below 10^13).
int compare_with_midpoint(std::uint64_t m, int e, int s, std::uint64_t n);
