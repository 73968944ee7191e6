#pragma once

// Double items two at a time in the lanes of WebAssembly SIMD128 registers,
// each with its TAB or CR LF. The scaling and rounding of both are done one at
// a time, as WebAssembly multiplies 64-bit words no wider; the split of the 13
// digits and their text, where write_double_item spends most of its time,
// come from one pass of vector arithmetic. A pair holding a value that takes
// more (zero, a subnormal, Inf or NaN, a rounding too close to call, or a
// carry into the next decade) is written one value at a time by
// write_double_item instead, so that both write the same.

#include <cstddef>
#include <cstdint>

// Writes the items of batches * 2 little-endian doubles at from, starting in
// column column of columns (from 1) and leaving column at the next item's;
// returns the end of the last item. Bytes up to DOUBLE_ITEM_WRITE_SPAN past an
// item's start may be overwritten.
char* write_double_items_simd128(char* out, const unsigned char* from, std::size_t batches,
                                 std::int32_t columns, std::int32_t& column);
