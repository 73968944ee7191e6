#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"
#include "conversion/mapped_blocks.h"

#include <algorithm>

namespace {

// The blocks formatted and not yet written whole.
struct Pending {
    FormattedItems blocks[MOST_BLOCKS_A_WRITE];
    std::size_t count;
    std::size_t done;  // bytes of the first written already
};

// Writes the pending blocks, all of them or up to the table's alignment; 0, or
// -1 when the write failed.
int write_pending(TableFile& table, Pending& pending, bool whole)
{
    ReadyBlocks ready = {pending.blocks, pending.count, pending.done};
    const int status = write_ready(table, ready, whole);
    std::copy(ready.blocks, ready.blocks + ready.count, pending.blocks);
    pending.count = ready.count;
    pending.done = ready.done;
    return status;
}

}  // namespace

int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers)
{
    const std::size_t size = value_size(reader.kind);
    const std::size_t block_output = formatted_bytes(buffers.input_bytes);
    // Where the table has an alignment, the writes may leave what lies past it
    // for the next, in the output, where the blocks are formatted one after
    // the other in a ring of a write's worth and two blocks, so that none of
    // them is moved, and the few pages of the ring stay in the caches.
    const std::size_t ring = table.write_alignment + 2 * block_output;
    const bool aligned = table.write_alignment > 1 && ring <= buffers.output_bytes;
    MappedBlocks mapped = map_blocks(reader);
    Pending pending = {{}, 0, 0};
    char* next = buffers.output;
    InputEnd input = InputEnd::NOT_YET;
    while (input == InputEnd::NOT_YET) {
        // Where many small blocks wait, they go first.
        if (pending.count == MOST_BLOCKS_A_WRITE && write_pending(table, pending, true) != 0)
            break;
        if (!aligned || next + block_output > buffers.output + ring)
            next = buffers.output;
        ValueBlock block = {reader.values_read, 0};
        char* end = nullptr;
        if (mapped.open) {
            end = format_mapped_block(mapped, reader, columns, buffers.input_bytes / size, next,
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
            end = format_block(next, buffers.input, block.values, reader.kind, columns,
                               block.first);
        }
        pending.blocks[pending.count++] = {next, static_cast<std::size_t>(end - next),
                                           static_cast<std::int64_t>(block.values)};
        next = end;
        if (write_pending(table, pending, !aligned || input != InputEnd::NOT_YET) != 0)
            break;
    }
    close_mapped_blocks(mapped);
    // A failed write ends the run: it shows in table.failed.
    if (!table.failed && pending.count > 0)
        write_pending(table, pending, true);
    return input == InputEnd::FAILED ? -1 : 0;
}
