// For a system without threads: the calling thread converts alone, in small
// blocks of static memory, whatever shape is asked for.

#include "conversion/block_formatter.h"
#include "conversion/convert_values.h"
#include "conversion/one_thread.h"
#include "conversion/value_reader.h"

namespace {

// The block's size suits the system (QUIRVEN_SERIAL_BLOCK_BYTES, set by the
// build): on DOS little memory, and still many items per write.
constexpr std::size_t BLOCK_BYTES = QUIRVEN_SERIAL_BLOCK_BYTES;
constexpr std::size_t OUTPUT_BYTES = formatted_bytes(BLOCK_BYTES);
alignas(64) unsigned char input[BLOCK_BYTES];
alignas(64) char output[OUTPUT_BYTES];

}  // namespace

Shape production_shape()
{
    return {BLOCK_BYTES, 1};
}

int convert_values(FileHandle in, TableFile& table, std::int32_t columns, DataType kind,
                   const Shape& shape)
{
    std::size_t bytes = shape.block_bytes < MAX_VALUE_SIZE ? MAX_VALUE_SIZE : shape.block_bytes;
    if (bytes > BLOCK_BYTES)
        bytes = BLOCK_BYTES;
    ValueReader reader{.file = in, .kind = kind};
    return convert_on_one_thread(reader, table, columns, {input, bytes, output, OUTPUT_BYTES});
}
