#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"
#include "conversion/mapped_blocks.h"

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
    if (reader.values_read == 0 && reader.carried == 0) {
        if (convert_in_place(reader, table, columns, buffers) != 0)
            return -1;
        if (table.failed)
            return 0;
    }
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
