#pragma once

// The input of a conversion in blocks of whole values: the start of a value that
// one read leaves split is carried into the next block, so that no block ends
// inside a value.

#include "conversion/data_type.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>

struct ValueReader {
    FileHandle file;
    DataType kind;
    unsigned char carry[MAX_VALUE_SIZE] = {};  // the start of a value the last block could not hold
    std::size_t carried = 0;
    std::int64_t values_read = 0;
};

// Where a block's values stand in the whole input.
struct ValueBlock {
    std::int64_t first;  // the index of its first value
    std::size_t values;
};

enum class InputEnd { NOT_YET, END, FAILED };

// Fills block, of block_bytes (at least one value's size), until it is full, the
// data ends or a read fails, or a read comes back short once the block holds a
// whole value, as a pipe's do when it has no more for now: what came goes on
// without waiting for more. Short of the end, the block holds a value at least.
InputEnd read_values(ValueReader& reader, unsigned char* block, std::size_t block_bytes,
                     ValueBlock& got);
