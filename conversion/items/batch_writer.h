#pragma once

// The several-items-a-pass writers' shape, and whether this processor can run
// the AVX2 or the AVX-512 ones (never, where they are not built).

#include <cstddef>
#include <cstdint>

// Whether this processor has AVX2; cheap enough to ask for every buffer.
bool avx2_supported();
// Whether this processor has the AVX-512 instructions those paths use, with their
// registers enabled by the system; asked once, then remembered.
bool avx512_supported();

// The shape of the writers of several items a pass: batches passes of values at
// from, the first in column column of columns (from 1), which is left at the next
// item's; they return the end of the last item.
using BatchWriter = char* (*)(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);
