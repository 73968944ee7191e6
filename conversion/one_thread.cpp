#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"
#include "conversion/mapped_blocks.h"

#include <cstring>

int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers)
{
    const std::size_t size = value_size(reader.kind);
    MappedBlocks mapped = map_blocks(reader);
    // What the last write left of its items, at the start of output.
    FormattedItems left = {buffers.output, 0, 0};
    InputEnd input = InputEnd::NOT_YET;
    while (input == InputEnd::NOT_YET) {
        char* const output = buffers.output + left.size;
        ValueBlock block = {reader.values_read, 0};
        char* end = nullptr;
        if (mapped.open) {
            end = format_mapped_block(mapped, reader, columns, buffers.input_bytes / size, output,
                                      block);
            // Once the mapping has no more blocks, the rest is read from the
            // first value that it did not format.
            if (end == nullptr && reader.values_read > 0 &&
                seek_file(reader.file, reader.values_read * static_cast<std::int64_t>(size)) != 0) {
                input = InputEnd::FAILED;
                break;
            }
        }
        if (end == nullptr) {
            input = read_values(reader, buffers.input, buffers.input_bytes, block);
            end = format_block(output, buffers.input, block.values, reader.kind, columns,
                               block.first);
        }
        const FormattedItems items = {buffers.output, static_cast<std::size_t>(end - buffers.output),
                                      left.count + static_cast<std::int64_t>(block.values)};
        // A mapping has the rest of the input at hand: its writes may leave
        // what lies past the table's alignment for the next. What was read goes
        // on whole, without waiting for more, as a pipe's input must.
        if (mapped.open) {
            if (write_aligned(table, items, left) != 0)
                break;
            // What the write left goes before the next block's items.
            std::memmove(buffers.output, left.text, left.size);
            left.text = buffers.output;
        } else {
            if (write_to_table(table, &items, 1) != 0)
                break;
            left = {buffers.output, 0, 0};
        }
    }
    close_mapped_blocks(mapped);
    // A failed write ends the run: it shows in table.failed.
    if (!table.failed && left.size > 0)
        write_to_table(table, &left, 1);
    return input == InputEnd::FAILED ? -1 : 0;
}
