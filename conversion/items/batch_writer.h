#pragma once

// The writers of several items per pass: their shape, and the choice among them of
// the fastest this processor runs (batch_writer.cpp where they are built, and
// without_batches.cpp, which has none, elsewhere).

#include <cstddef>
#include <cstdint>

// The shape of the writers of several items per pass: batches passes of values at
// from, the first in column column of columns (from 1), which is left at the next
// item's; they return the end of the last item.
using BatchWriter = char* (*)(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);

// Write the items of as many whole batches of the little-endian values in [from,
// to) as this processor's fastest batch path takes, each with its TAB or CR LF,
// the first in column column of columns (from 1); move from past them and column
// to the next item's, and return the end of the last item. The values left, fewer
// than a batch or all of them, are the caller's to write one at a time. Bytes past
// an item's start may be overwritten as far as the write span of the path that
// took it (DOUBLE_ITEMS_AVX2_WRITE_SPAN, LONG_ITEMS_AVX2_WRITE_SPAN,
// DOUBLE_ITEMS_AVX512_WRITE_SPAN, LONG_ITEMS_AVX512_WRITE_SPAN).
char* write_double_batches(char* out, const unsigned char*& from, const unsigned char* to,
                           std::int32_t columns, std::int32_t& column);
char* write_long_batches(char* out, const unsigned char*& from, const unsigned char* to,
                         std::int32_t columns, std::int32_t& column);
