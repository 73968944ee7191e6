#include "conversion/mapped_blocks.h"

#include "conversion/block_formatter.h"

#include <algorithm>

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

}  // namespace

MappedBlocks map_blocks(const ValueReader& reader)
{
    MappedBlocks blocks = {false, 0, {nullptr, 0}, 0};
    if (reader.values_read != 0 || reader.carried != 0)
        return blocks;
    blocks.bytes = mappable_bytes(reader.file);
    blocks.open = blocks.bytes >= static_cast<std::int64_t>(value_size(reader.kind));
    if (blocks.open)
        begin_reading_in_place();
    return blocks;
}

char* format_mapped_block(MappedBlocks& blocks, ValueReader& reader, std::int32_t columns,
                          std::size_t most_values, char* output, ValueBlock& block)
{
    const auto size = static_cast<std::int64_t>(value_size(reader.kind));
    const std::int64_t offset = reader.values_read * size;
    std::int64_t in_window = offset - blocks.window_start;
    if (blocks.window.size - static_cast<std::size_t>(in_window) < static_cast<std::size_t>(size)) {
        // The next window, from the first value not formatted.
        if (blocks.window.size > 0)
            unmap_window(blocks.window);
        blocks.window = {nullptr, 0};
        const auto length =
            static_cast<std::size_t>(std::min<std::int64_t>(WINDOW_BYTES, blocks.bytes - offset));
        if (blocks.bytes - offset < size || map_window(reader.file, offset, length, blocks.window) != 0) {
            close_mapped_blocks(blocks);
            return nullptr;
        }
        blocks.window_start = offset;
        in_window = 0;
    }
    const std::size_t left = blocks.window.size - static_cast<std::size_t>(in_window);
    InPlace in_place = {blocks.window.data + in_window,
                        std::min(most_values, left / static_cast<std::size_t>(size)),
                        reader.kind,
                        columns,
                        reader.values_read,
                        nullptr,
                        nullptr};
    // Set apart, where clang-tidy would take output for a parameter that
    // could point to const.
    in_place.output = output;
    const std::int64_t end = offset + static_cast<std::int64_t>(in_place.count) * size;
    // A block that a fault cut short, or one read after the file was cut
    // shorter (the rest of its last page then reads as zeros), is dropped:
    // reading from its start then finds what the file holds.
    if (read_in_place(blocks.window, format_in_place, &in_place) != 0 ||
        !holds_bytes_up_to(reader.file, end)) {
        close_mapped_blocks(blocks);
        return nullptr;
    }
    block = {reader.values_read, in_place.count};
    reader.values_read += static_cast<std::int64_t>(in_place.count);
    return in_place.end;
}

void close_mapped_blocks(MappedBlocks& blocks)
{
    if (!blocks.open)
        return;
    if (blocks.window.size > 0)
        unmap_window(blocks.window);
    blocks.window = {nullptr, 0};
    end_reading_in_place();
    blocks.open = false;
}
