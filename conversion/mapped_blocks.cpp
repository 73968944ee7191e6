#include "conversion/mapped_blocks.h"

#include "conversion/block_formatter.h"
#include "platform/mapped_input.h"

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
    InPlace& b = *static_cast<InPlace*>(context);
    b.end = format_block(b.output, b.values, b.count, b.kind, b.columns, b.first);
}

// A conversion from windows of a mapping: what stays the same from block to
// block, and the items that the last write left, at the start of output.
struct InPlaceRun {
    ValueReader& reader;
    TableFile& table;
    std::int32_t columns;
    std::size_t block_values;  // the most a block holds
    std::size_t alignment;     // of the table's writes
    char* output;
    FormattedItems left;
};

enum class WindowEnd { DONE, READ_ON, WRITE_FAILED };

// Converts the whole values of window, which holds the input from offset, the
// place of the value reader.values_read, a block at a time.
WindowEnd convert_window(InPlaceRun& run, const MappedWindow& window, std::int64_t offset)
{
    const std::size_t size = value_size(run.reader.kind);
    for (std::size_t at = 0; window.size - at >= size;) {
        InPlace block = {window.data + at,
                         std::min(run.block_values, (window.size - at) / size),
                         run.reader.kind,
                         run.columns,
                         run.reader.values_read,
                         run.output + run.left.size,
                         nullptr};
        at += block.count * size;
        // A block that a fault cut short, or one read after the file was cut
        // shorter (the rest of its last page then reads as zeros), is dropped:
        // reading from its start then finds what the file holds.
        if (read_in_place(window, format_in_place, &block) != 0 ||
            !holds_bytes_up_to(run.reader.file, offset + static_cast<std::int64_t>(at)))
            return WindowEnd::READ_ON;
        const FormattedItems items = {run.output, static_cast<std::size_t>(block.end - run.output),
                                      run.left.items + static_cast<std::int64_t>(block.count)};
        if (write_aligned(run.table, items, run.alignment, run.left) != 0)
            return WindowEnd::WRITE_FAILED;
        // What the write left goes before the next block's items.
        std::memmove(run.output, run.left.text, run.left.size);
        run.left.text = run.output;
        run.reader.values_read += static_cast<std::int64_t>(block.count);
    }
    return WindowEnd::DONE;
}

}  // namespace

int convert_in_place(ValueReader& reader, TableFile& table, std::int32_t columns,
                     const BlockBuffers& buffers)
{
    const auto size = static_cast<std::int64_t>(value_size(reader.kind));
    const std::int64_t bytes = mappable_bytes(reader.file);
    if (bytes < size)
        return 0;
    InPlaceRun run = {reader,
                      table,
                      columns,
                      buffers.input_bytes / value_size(reader.kind),
                      buffers.output_bytes - formatted_bytes(buffers.input_bytes) >= WRITE_ALIGNMENT
                          ? WRITE_ALIGNMENT
                          : 1,
                      buffers.output,
                      {buffers.output, 0, 0}};
    WindowEnd end = WindowEnd::DONE;
    begin_reading_in_place();
    while (end == WindowEnd::DONE && bytes - reader.values_read * size >= size) {
        const std::int64_t offset = reader.values_read * size;
        const auto length =
            static_cast<std::size_t>(std::min<std::int64_t>(WINDOW_BYTES, bytes - offset));
        MappedWindow window;
        if (map_window(reader.file, offset, length, window) != 0)
            break;
        end = convert_window(run, window, offset);
        unmap_window(window);
    }
    end_reading_in_place();
    // A failed write ends the run: it shows in table.failed.
    if (end == WindowEnd::WRITE_FAILED ||
        (run.left.size > 0 && write_to_table(table, &run.left, 1) != 0))
        return 0;
    const std::int64_t offset = reader.values_read * size;
    return offset == 0 ? 0 : read_on_from(reader.file, offset);
}

