#pragma once

// A block of values of one kind as the items of a table, each followed by its TAB
// or CR LF. The column of the first item follows from the index of its value in
// the whole input, so the table does not depend on where blocks begin.

#include "conversion/data_type.h"

#include <cstddef>
#include <cstdint>

// An item with its separator takes at most 13 bytes for the 4 of a long
// ("-2147483648" and CR LF), and less than twice that for the 8 of a double;
// past the last item the formatters may store whole words.
inline constexpr std::size_t MAX_LONG_ITEM_WITH_SEPARATOR = 13;
inline constexpr std::size_t FORMATTER_SLACK = 64;

// The room the items of input_bytes of values may need.
constexpr std::size_t formatted_bytes(std::size_t input_bytes)
{
    return input_bytes / 4 * MAX_LONG_ITEM_WITH_SEPARATOR + FORMATTER_SLACK;
}

// Formats the count values of kind at values, the first of which has the index
// first in the whole input, as items of a table of columns columns at out, which
// holds formatted_bytes of their size; returns the end of the last item.
char* format_block(char* out, const unsigned char* values, std::size_t count, DataType kind,
                   std::int32_t columns, std::int64_t first);
