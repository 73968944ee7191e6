#pragma once

// Whether this processor can run the AVX-512 paths: the check is in avx512.cpp
// where they are built, and without_batches.cpp answers no elsewhere.

// Whether it has the instructions those paths use, with their registers enabled
// by the system; asked once, then remembered.
bool avx512_supported();
