#include "conversion/table_writer.h"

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

// Every item ends in exactly one TAB or LF, and no item holds either.
std::int64_t count_whole_items(const char* text, std::size_t size)
{
    std::int64_t items = 0;
    for (std::size_t i = 0; i < size; ++i)
        items += text[i] == '\t' || text[i] == '\n';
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
    table = {.file = file, .reserving = identity.regular, .size = 0, .reserved = 0, .items = 0,
             .failed = false};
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
        table.items += blocks[i].items;
    }
    return 0;
}

int close_table(const TableFile& table)
{
    // Where giving it back fails, only unused blocks past the end stay reserved:
    // the table is whole either way.
    if (table.reserved > table.size)
        cut_file(table.file, table.size);
    return close_file(table.file);
}
