#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"

int convert_block(TableFile& table, std::int32_t columns, DataType kind,
                  const unsigned char* values, const ValueBlock& block, char* output)
{
    const char* end = format_block(output, values, block.values, kind, columns, block.first);
    const FormattedItems items = {output, static_cast<std::size_t>(end - output),
                                  static_cast<std::int64_t>(block.values)};
    return write_to_table(table, &items, 1);
}

int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers)
{
    for (;;) {
        ValueBlock block;
        const InputEnd end = read_values(reader, buffers.input, buffers.input_bytes, block);
        const bool written =
            block.values == 0 ||
            convert_block(table, columns, reader.kind, buffers.input, block, buffers.output) == 0;
        if (!written || end != InputEnd::NOT_YET)
            return end == InputEnd::FAILED ? -1 : 0;
    }
}
