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

// The line ends of a run of batches told by a count alone: left, the items before
// the next line end. For each count below the batch's items, the needs of the
// batch's items that end a line and the count's step to the next batch; the last
// entry stands for every count from the batch's items up. need: what an item that
// ends a line needs, shifted by stride bits for each item before it.
struct LineEndStep {
    std::uint64_t needs;
    std::int64_t step;
};

struct LineEndSteps {
    LineEndStep at[17];
};

inline LineEndSteps line_end_steps(std::int32_t columns, std::int32_t batch, std::uint64_t need,
                                   int stride)
{
    LineEndSteps steps{};
    for (std::int32_t left = 0; left < batch; ++left) {
        std::int64_t last = left;
        for (std::int64_t item = left; item < batch; item += columns) {
            steps.at[left].needs |= need << (stride * item);
            last = item;
        }
        steps.at[left].step = last + columns - batch - left;
    }
    steps.at[batch] = {0, -batch};
    return steps;
}

// The needs of the line ends of the batch whose count is left, which moves to the
// next batch's. left: columns less the column of the batch's first item, at first.
inline std::uint64_t next_line_ends(const LineEndSteps& steps, std::int32_t batch,
                                    std::int64_t& left)
{
    const LineEndStep& step = steps.at[left < batch ? left : batch];
    left += step.step;
    return step.needs;
}
