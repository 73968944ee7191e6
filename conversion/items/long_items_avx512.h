#pragma once

// Long items sixteen at a time in the lanes of AVX-512 registers, each with its
// TAB or CR LF: the digits, lengths and separators of all sixteen come from one
// pass of vector arithmetic, and each item is then a single 16-byte store.

#include "conversion/items/batch_writer.h"

#include <cstddef>
#include <cstdint>

// The bytes one item's store may cover from the item's start.
inline constexpr std::size_t LONG_ITEMS_AVX512_WRITE_SPAN = 16;

// Where avx512_supported(), writes the items of batches * 16 little-endian 32-bit
// values at from, starting in column column of columns (from 1) and leaving
// column at the next item's; returns the end of the last item. Bytes up to
// LONG_ITEMS_AVX512_WRITE_SPAN past an item's start may be overwritten.
char* write_long_items_avx512(char* out, const unsigned char* from, std::size_t batches,
                              std::int32_t columns, std::int32_t& column);
