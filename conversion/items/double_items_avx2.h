#pragma once

// Double items four at a time in the lanes of AVX2 registers, each with its TAB or
// CR LF. The scaling, rounding and digits of all four come from one pass of vector
// arithmetic; a batch holding a value that takes more (zero, a subnormal, Inf or
// NaN, a rounding too close to call, or a carry into the next decade) is written
// one value at a time by write_double_item instead, so that both write the same.

#include "conversion/items/batch_writer.h"

#include <cstddef>
#include <cstdint>

// Where avx2_supported(), writes the items of batches * 4 little-endian doubles at
// from, starting in column column of columns (from 1) and leaving column at the
// next item's; returns the end of the last item. Bytes up to DOUBLE_ITEM_WRITE_SPAN
// past an item's start may be overwritten.
char* write_double_items_avx2(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);
