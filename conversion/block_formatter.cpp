#include "conversion/block_formatter.h"

#include "conversion/items/batch_writer.h"
#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/long_item.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"
#include "conversion/items/zeb_values.h"

static_assert(MAX_LONG_ITEM + 2 == MAX_LONG_ITEM_WITH_SEPARATOR);
static_assert(MAX_DOUBLE_ITEM + 2 <= 2 * MAX_LONG_ITEM_WITH_SEPARATOR);
static_assert(DOUBLE_ITEM_WRITE_SPAN <= FORMATTER_SLACK);
static_assert(LONG_ITEM_WRITE_SPAN <= FORMATTER_SLACK);
static_assert(DOUBLE_ITEMS_AVX2_WRITE_SPAN <= FORMATTER_SLACK);
static_assert(LONG_ITEMS_AVX2_WRITE_SPAN <= FORMATTER_SLACK);
static_assert(DOUBLE_ITEMS_AVX512_WRITE_SPAN <= FORMATTER_SLACK);
static_assert(LONG_ITEMS_AVX512_WRITE_SPAN <= FORMATTER_SLACK);

namespace {

template <DataType kind>
char* write_item(char* out, const unsigned char* bytes)
{
    if constexpr (kind == Double)
        return write_double_item(out, load_double(bytes));
    else
        return write_long_item(out, load_long(bytes));
}

// Ends an item in column column of columns, and moves column on.
inline char* end_in_column(char* out, std::int32_t columns, std::int32_t& column)
{
    // Columns count from 1: with 3 columns they go 1, 2, 3, 1, and the item in column 3 ends the
    // row.
    const bool last = column == columns;
    column = last ? 1 : column + 1;
    return end_item(out, last);
}

// Formats the values in [from, to) at out, the first in column column, each
// followed by its separator; returns the end of the last item.
template <DataType kind>
char* write_items(char* out, const unsigned char* from, const unsigned char* to,
                  std::int32_t columns, std::int32_t column)
{
    constexpr std::size_t size = value_size(kind);
    if constexpr (kind == Double) {
        out = write_double_batches(out, from, to, columns, column);
    } else {
        out = write_long_batches(out, from, to, columns, column);
        // Two at a time share one pass of the digit arithmetic.
        for (; static_cast<std::size_t>(to - from) >= 2 * size; from += 2 * size) {
            LongText first;
            LongText second;
            long_texts(load_long(from), load_long(from + size), first, second);
            out = end_in_column(write_long_text(out, first), columns, column);
            out = end_in_column(write_long_text(out, second), columns, column);
        }
    }
    // What the stages above left over, at most one value for longs.
    for (; from < to; from += size)
        out = end_in_column(write_item<kind>(out, from), columns, column);
    return out;
}

}  // namespace

char* format_block(char* out, const unsigned char* values, std::size_t count, DataType kind,
                   std::int32_t columns, std::int64_t first)
{
    // With 3 columns, index 7 falls in column 2. The remainder is taken in 64 bits, so large
    // indices work before the narrowing.
    const auto column = static_cast<std::int32_t>(first % columns) + 1;
    const unsigned char* to = values + count * value_size(kind);
    return kind == Double ? write_items<Double>(out, values, to, columns, column)
                          : write_items<Long>(out, values, to, columns, column);
}
