#pragma once

// Whether this processor can run the AVX2 paths: the check is in avx2.cpp where
// they are built, and without_batches.cpp answers no elsewhere.

// Cheap enough to ask for every block.
bool avx2_supported();
