#pragma once

// The conversion on the calling thread alone: a block read, formatted and
// written, and the next. For systems without threads, for a process that runs
// on one processor, and for one that cannot start a thread.

#include "conversion/data_type.h"
#include "conversion/table_writer.h"
#include "conversion/value_reader.h"

#include <cstddef>
#include <cstdint>

// The caller's memory for one block: input_bytes (at least one value's size) of
// input, and output_bytes, at least formatted_bytes(input_bytes), of output.
struct BlockBuffers {
    unsigned char* input;
    std::size_t input_bytes;
    char* output;
    std::size_t output_bytes;
};

// Converts the rest of reader's input into table, columns items a row. 0, or -1
// when reading failed, once every value read before the failure has been
// written. A failed write ends the run and shows in table.failed. A regular file
// read from its start is converted where it lies, as convert_in_place does.
int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers);

// Formats the block of values of kind at values into output and writes it to
// table; 0, or -1 when the write failed.
int convert_block(TableFile& table, std::int32_t columns, DataType kind,
                  const unsigned char* values, const ValueBlock& block, char* output);
