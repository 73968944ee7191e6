#include "conversion/table_writer.h"

#include <algorithm>

namespace {

// The reserve runs a step ahead of the writes; what is left past the end of the
// table is given back when it is closed.
constexpr std::int64_t RESERVE_STEP = std::int64_t{8} << 20;

void reserve_ahead(TableFile& table, std::size_t size)
{
    // Where that fails (not supported, no room) plain writes go on and will tell;
    // even a failed call may have reserved part of the step.
    while (table.reserving && table.size + static_cast<std::int64_t>(size) > table.reserved) {
        table.reserving = reserve_blocks(table.file, table.reserved, RESERVE_STEP) == 0;
        table.reserved += RESERVE_STEP;
    }
}

// Every item ends in exactly one TAB or LF, the bytes 9 and 10, and no item
// holds either. In chunks of a fixed size, whose sums fit a byte, the compiler
// counts many bytes at a time.
std::int64_t count_whole_items(const char* text, std::size_t size)
{
    constexpr std::size_t CHUNK = 128;
    std::int64_t items = 0;
    std::size_t i = 0;
    for (; i + CHUNK <= size; i += CHUNK) {
        unsigned char ends = 0;
        for (std::size_t j = 0; j < CHUNK; ++j)
            ends += static_cast<unsigned char>(text[i + j] - '\t') <= 1;
        items += ends;
    }
    for (; i < size; ++i)
        items += static_cast<unsigned char>(text[i] - '\t') <= 1;
    return items;
}

}  // namespace

int create_table(TableFile& table, const char* name, FileHandle input)
{
    const FileHandle file = open_table(name);
    if (file == NO_FILE)
        return -1;
    const FileIdentity identity = identity_of(file);
    if (same_file(identity, identity_of(input)) || (identity.regular && cut_file(file, 0) != 0)) {
        close_file(file);
        return -1;
    }
    table = {.file = file, .regular = identity.regular, .reserving = identity.regular, .size = 0,
             .reserved = 0, .items = 0, .failed = false, .write_alignment = 1,
             .progress = NO_PROGRESS};
    return 0;
}

int write_ready(TableFile& table, ReadyBlocks& ready, bool whole)
{
    std::size_t size = 0;
    for (std::size_t i = 0; i < ready.count; ++i)
        size += ready.blocks[i].size;
    size -= ready.done;
    if (!whole && table.regular) {
        const std::int64_t end = table.size + static_cast<std::int64_t>(size);
        const auto mask = static_cast<std::int64_t>(table.write_alignment - 1);
        size -= std::min(static_cast<std::size_t>(end & mask), size);
    }
    if (size == 0)
        return 0;
    Span spans[MOST_BLOCKS_A_WRITE] = {};
    std::size_t count = 0;
    for (std::size_t left = size, offset = ready.done; left > 0; offset = 0) {
        const FormattedItems& block = ready.blocks[count];
        const std::size_t part = std::min(block.size - offset, left);
        spans[count++] = {block.text + offset, part};
        left -= part;
    }
    reserve_ahead(table, size);
    const std::size_t done = write_spans(table.file, spans, count);
    table.size += static_cast<std::int64_t>(done);
    // Past the blocks that reached the file whole, to the bytes written of the next.
    std::size_t at = ready.done + done;
    while (ready.count > 0 && at >= ready.blocks[0].size) {
        at -= ready.blocks[0].size;
        table.items += ready.blocks[0].count;
        ++ready.blocks;
        --ready.count;
    }
    ready.done = at;
    if (done == size) {
        show_progress(table.progress, table.items);
        return 0;
    }
    if (ready.count > 0)
        table.items += count_whole_items(ready.blocks[0].text, at);
    table.failed = true;
    return -1;
}

int write_to_table(TableFile& table, const FormattedItems* blocks, std::size_t count)
{
    ReadyBlocks ready = {blocks, count, 0};
    return write_ready(table, ready, true);
}

int close_table(const TableFile& table)
{
    // Where giving it back fails, only unused blocks past the end stay reserved:
    // the table is whole either way.
    if (table.reserved > table.size)
        cut_file(table.file, table.size);
    return close_file(table.file);
}
