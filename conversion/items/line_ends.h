#pragma once

// How items end: with a TAB, or with CR LF in the last column of a line. For the
// paths that write several items per pass, which items of a batch end a line: bit i
// of the mask is set when item i of the batch is in the last column.

#include <cstddef>
#include <cstdint>
#include <cstring>

// Ends an item with a TAB, or with CR LF when it is the last of its line: one
// two-byte store for either, a TAB's second byte being overwritten by the next item.
inline char* end_item(char* out, bool last)
{
    static constexpr char separators[2][2] = {{'\t', '\t'}, {'\r', '\n'}};
    std::memcpy(out, separators[last], 2);
    return out + 1 + static_cast<int>(last);
}

struct LineEnds {
    std::int32_t columns;
    std::int32_t batch;      // items per pass, at most 16
    std::uint32_t periodic;  // up to 16 columns: bit k set when k + 1 is a multiple of columns
    std::int32_t step;       // the column a batch on, less the column now, modulo columns
};

inline LineEnds line_ends(std::int32_t columns, std::int32_t batch)
{
    LineEnds ends = {columns, batch, 0, batch % columns};
    for (std::int32_t k = 0; k < 32 && columns <= 16; ++k)
        if ((k + 1) % columns == 0)
            ends.periodic |= 1u << k;
    return ends;
}

// The mask for a batch whose first item is in column at. Of more columns than a
// batch holds items, at most one ends a line in any batch.
inline std::uint32_t last_columns(const LineEnds& ends, std::int32_t at)
{
    if (ends.columns <= 16)
        return (ends.periodic >> (at - 1)) & ((1u << ends.batch) - 1);
    std::int32_t lane = ends.columns - at;
    return lane < ends.batch ? 1u << lane : 0;
}

// The column of the first item of the next batch.
inline std::int32_t next_batch_column(const LineEnds& ends, std::int32_t at)
{
    return at <= ends.columns - ends.step ? at + ends.step : at - (ends.columns - ends.step);
}

// The column of the item after items more, the first in column at of columns.
inline std::int32_t column_after(std::int32_t at, std::int32_t columns, std::size_t items)
{
    const auto step = static_cast<std::int64_t>(items % static_cast<std::size_t>(columns));
    return static_cast<std::int32_t>((at - 1 + step) % columns) + 1;
}
