#pragma once

// The conversion on the calling thread alone: a block formatted and written, and
// the next. For systems without threads, for a process that runs on one
// processor, and for one that cannot start a thread.

#include "conversion/table_writer.h"
#include "conversion/value_reader.h"

#include <cstddef>
#include <cstdint>

// The caller's memory for blocks: input_bytes (at least one value's size) of
// input, and output_bytes of output, at least formatted_bytes(input_bytes).
// Where the output holds that several times over, formatted blocks wait in it
// for writes that end on the table's write_alignment.
struct BlockBuffers {
    unsigned char* input;
    std::size_t input_bytes;
    char* output;
    std::size_t output_bytes;
};

// Converts the rest of reader's input into table, in rows of columns items. 0,
// or -1 when reading failed, once every value read before the failure has been
// written. A failed write ends the run and shows in table.failed. A regular
// file of which nothing has been read is formatted where its values lie, from
// a mapping (mapped_blocks.h), for as long as that can be had.
int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers);
