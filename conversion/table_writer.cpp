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
// holds either. What write_aligned leaves is counted at every call: in chunks
// of a fixed size, whose sums fit a byte, the compiler counts many bytes at a
// time.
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
             .reserved = 0, .items = 0, .failed = false, .write_alignment = 1};
    return 0;
}

int write_to_table(TableFile& table, const FormattedItems* blocks, std::size_t count)
{
    Span spans[MOST_BLOCKS_A_WRITE] = {};
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        spans[i] = {blocks[i].text, blocks[i].size};
        size += blocks[i].size;
    }
    reserve_ahead(table, size);
    std::size_t done = write_spans(table.file, spans, count);
    table.size += static_cast<std::int64_t>(done);
    for (std::size_t i = 0; i < count; ++i) {
        if (done < blocks[i].size) {
            table.items += count_whole_items(blocks[i].text, done);
            table.failed = true;
            return -1;
        }
        done -= blocks[i].size;
        table.items += blocks[i].count;
    }
    return 0;
}

int write_aligned(TableFile& table, const FormattedItems& items, FormattedItems& rest)
{
    std::size_t kept = 0;
    if (table.regular) {
        const std::int64_t end = table.size + static_cast<std::int64_t>(items.size);
        const auto mask = static_cast<std::int64_t>(table.write_alignment - 1);
        kept = std::min(static_cast<std::size_t>(end & mask), items.size);
    }
    const std::int64_t items_kept = count_whole_items(items.text + items.size - kept, kept);
    const FormattedItems whole = {items.text, items.size - kept, items.count - items_kept};
    rest = {whole.text + whole.size, kept, items_kept};
    return whole.size == 0 ? 0 : write_to_table(table, &whole, 1);
}

int close_table(const TableFile& table)
{
    // Where giving it back fails, only unused blocks past the end stay reserved:
    // the table is whole either way.
    if (table.reserved > table.size)
        cut_file(table.file, table.size);
    return close_file(table.file);
}
