#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"
#include "conversion/mapped_blocks.h"

#include <algorithm>

namespace {

// The blocks formatted and not yet written whole, each in a part of the
// output of its own, the parts taken in turn.
struct Pending {
    FormattedItems blocks[MOST_BLOCKS_A_WRITE];
    std::size_t count;
    std::size_t done;        // bytes of the first written already
    std::size_t first_part;  // that holds the first
};

// Writes the pending blocks, all of them or up to the table's alignment, and
// lets go of the parts of those written whole; 0, or -1 when the write failed.
int write_pending(TableFile& table, Pending& pending, std::size_t parts, bool whole)
{
    ReadyBlocks ready = {pending.blocks, pending.count, pending.done};
    const int status = write_ready(table, ready, whole);
    const std::size_t written = pending.count - ready.count;
    std::copy(pending.blocks + written, pending.blocks + pending.count, pending.blocks);
    pending.count = ready.count;
    pending.done = ready.done;
    pending.first_part = (pending.first_part + written) % parts;
    return status;
}

}  // namespace

int convert_on_one_thread(ValueReader& reader, TableFile& table, std::int32_t columns,
                          const BlockBuffers& buffers)
{
    const std::size_t size = value_size(reader.kind);
    // A regular file has the rest of the input at hand: its writes may leave
    // what lies past the table's alignment for the next. What was read from
    // anything else goes on whole, without waiting for more, as a pipe's must.
    const bool at_hand = identity_of(reader.file).regular;
    const std::size_t part_bytes = formatted_bytes(buffers.input_bytes);
    const std::size_t parts = std::min(buffers.output_bytes / part_bytes, MOST_BLOCKS_A_WRITE);
    MappedBlocks mapped = map_blocks(reader);
    Pending pending = {{}, 0, 0, 0};
    InputEnd input = InputEnd::NOT_YET;
    while (input == InputEnd::NOT_YET) {
        // With no part free, what waits in them goes first.
        if (pending.count == parts && write_pending(table, pending, parts, true) != 0)
            break;
        char* const output = buffers.output + (pending.first_part + pending.count) % parts * part_bytes;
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
        pending.blocks[pending.count++] = {output, static_cast<std::size_t>(end - output),
                                           static_cast<std::int64_t>(block.values)};
        if (write_pending(table, pending, parts, !at_hand || input != InputEnd::NOT_YET) != 0)
            break;
    }
    close_mapped_blocks(mapped);
    // A failed write ends the run: it shows in table.failed.
    if (!table.failed && pending.count > 0)
        write_pending(table, pending, parts, true);
    return input == InputEnd::FAILED ? -1 : 0;
}
