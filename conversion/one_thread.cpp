#include "conversion/one_thread.h"

#include "conversion/block_formatter.h"
#include "conversion/platform/mapped_input.h"

#include <algorithm>
#include <cstring>

namespace {

// Windows of a few MiB: the pages of a mapping count in the memory of the
// process only while they are mapped.
constexpr std::size_t WINDOW_BYTES = std::size_t{4} << 20;
static_assert(WINDOW_BYTES % WINDOW_ALIGNMENT == 0 && WINDOW_BYTES % MAX_VALUE_SIZE == 0);

// A block of values formatted where they lie in a window.
struct InPlace {
    const unsigned char* values;
    std::size_t count;
    DataType kind;
    std::int32_t columns;
    std::int64_t first;
    char* output;
    char* end;
};

void format_in_place(void* context)
{
    InPlace& block = *static_cast<InPlace*>(context);
    block.end =
        format_block(block.output, block.values, block.count, block.kind, block.columns, block.first);
}

// Converts the whole values of reader's input where they lie in windows of its
// mapping, for as long as the mapping can be had and the file keeps its size;
// reader.values_read counts the values converted. 0, with the rest of the input
// to be read from there, or -1 when a write failed.
int convert_in_place(ValueReader& reader, TableFile& table, std::int32_t columns,
                     const BlockBuffers& buffers)
{
    const auto size = static_cast<std::int64_t>(value_size(reader.kind));
    const std::int64_t bytes = mappable_bytes(reader.file);
    if (bytes < size)
        return 0;
    const std::size_t most = buffers.input_bytes / value_size(reader.kind);
    // What a write leaves goes before the next block's items.
    const std::size_t alignment =
        buffers.output_bytes - formatted_bytes(buffers.input_bytes) >= WRITE_ALIGNMENT
            ? WRITE_ALIGNMENT
            : 1;
    FormattedItems left = {buffers.output, 0, 0};
    int status = 0;
    begin_reading_in_place();
    for (bool mapped = true; mapped && bytes - reader.values_read * size >= size;) {
        const std::int64_t offset = reader.values_read * size;
        MappedWindow window;
        if (map_window(reader.file, offset,
                       static_cast<std::size_t>(std::min<std::int64_t>(WINDOW_BYTES, bytes - offset)),
                       window) != 0)
            break;
        for (std::size_t at = 0; window.size - at >= value_size(reader.kind);) {
            InPlace block = {window.data + at,
                             std::min(most, (window.size - at) / value_size(reader.kind)),
                             reader.kind,
                             columns,
                             reader.values_read,
                             buffers.output + left.size,
                             nullptr};
            at += block.count * value_size(reader.kind);
            // A block that a fault cut short, or one read after the file was cut
            // shorter (the rest of its last page then reads as zeros), is
            // dropped: reading from its start then finds what the file holds.
            if (read_in_place(window, format_in_place, &block) != 0 ||
                !holds_bytes_up_to(reader.file, offset + static_cast<std::int64_t>(at))) {
                mapped = false;
                break;
            }
            const FormattedItems items = {buffers.output,
                                          static_cast<std::size_t>(block.end - buffers.output),
                                          left.items + static_cast<std::int64_t>(block.count)};
            if (write_aligned(table, items, alignment, left) != 0) {
                status = -1;
                mapped = false;
                break;
            }
            std::memmove(buffers.output, left.text, left.size);
            left.text = buffers.output;
            reader.values_read += static_cast<std::int64_t>(block.count);
        }
        unmap_window(window);
    }
    end_reading_in_place();
    if (status == 0 && left.size > 0)
        status = write_to_table(table, &left, 1);
    return status;
}

}  // namespace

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
            return 0;
        const auto offset = reader.values_read * static_cast<std::int64_t>(value_size(reader.kind));
        if (offset > 0 && read_on_from(reader.file, offset) != 0)
            return -1;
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
