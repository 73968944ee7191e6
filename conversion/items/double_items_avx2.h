#pragma once

// Double items four at a time in the lanes of AVX2 registers, each with its TAB or
// CR LF. The scaling, rounding, digits and placing of all four come from one pass
// of vector arithmetic, and each item is then one 32-byte store. Zero is written
// like any value; a rounding too close to call is settled for its value alone as
// write_double_item settles it, and a batch holding a subnormal, Inf or NaN is
// written one value at a time by write_double_item, so that both write the same.

#include "conversion/items/batch_writer.h"

#include <cstddef>
#include <cstdint>

// The bytes one item's store may cover from the item's start.
inline constexpr std::size_t DOUBLE_ITEMS_AVX2_WRITE_SPAN = 32;

// Where avx2_supported(), writes the items of batches * 4 little-endian doubles at
// from, starting in column column of columns (from 1) and leaving column at the
// next item's; returns the end of the last item. Bytes up to
// DOUBLE_ITEMS_AVX2_WRITE_SPAN past an item's start may be overwritten.
char* write_double_items_avx2(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);
