#pragma once

// The input in blocks of whole values formatted where they lie, in windows of a
// mapping of the file, instead of read into a buffer first: mapped_blocks.cpp
// where the platform maps files, or without_mapped_blocks.cpp, whose input has
// no such blocks and is read. The build picks one.

#include "conversion/value_reader.h"
#include "platform/mapped_input.h"

#include <cstddef>
#include <cstdint>

struct MappedBlocks {
    bool open;                  // blocks may come yet
    std::int64_t bytes;         // of the file when it was first mapped
    MappedWindow window;        // mapped now; no bytes when none is
    std::int64_t window_start;  // where window lies in the file
};

// The mapped blocks of reader's input: open where it is a regular file that the
// platform maps and of which reader has read nothing yet.
MappedBlocks map_blocks(const ValueReader& reader);

// Formats the next block, of at most most_values values, where its values lie,
// as format_block would format them, into output; returns the end of its
// items, block tells which values they are, and reader.values_read counts them,
// as read_values does. Once there is no such block (all the bytes first mapped
// are formatted, a window cannot be mapped, or the file was cut short under
// the block) it returns nullptr and closes blocks: the input is then to be read
// from the value reader.values_read on.
char* format_mapped_block(MappedBlocks& blocks, ValueReader& reader, std::int32_t columns,
                          std::size_t most_values, char* output, ValueBlock& block);

// Unmaps what blocks still map and closes them.
void close_mapped_blocks(MappedBlocks& blocks);
