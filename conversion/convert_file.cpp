#include "conversion/convert_file.h"

#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/long_item.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/platform/files.h"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Fixed buffers keep memory flat whatever the input's size; large ones keep the
// number of system calls small.
constexpr std::size_t INPUT_CAPACITY = std::size_t{256} * 1024;
constexpr std::size_t OUTPUT_CAPACITY = std::size_t{1024} * 1024;
// Room for one more item and its line end past the flush mark, and for the
// formatters' whole-word stores.
constexpr std::size_t OUTPUT_SLACK = 64;

alignas(64) unsigned char input[INPUT_CAPACITY];
alignas(64) char output[OUTPUT_CAPACITY + OUTPUT_SLACK];

// Assembled byte by byte, which compilers turn into one plain load.
template <typename T>
T load_little_endian(const unsigned char* bytes)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof value; ++i)
        value |= static_cast<T>(bytes[i]) << (8 * i);
    return value;
}

template <DataType kind>
char* write_item(char* out, const unsigned char* bytes)
{
    if constexpr (kind == Double)
        return write_double_item(out, std::bit_cast<double>(load_little_endian<std::uint64_t>(bytes)));
    else
        return write_long_item(out, static_cast<std::int32_t>(load_little_endian<std::uint32_t>(bytes)));
}

// Every item ends in exactly one TAB or LF, and no item holds either.
std::int64_t count_whole_items(const char* text, std::size_t size)
{
    std::int64_t items = 0;
    for (std::size_t i = 0; i < size; ++i)
        items += text[i] == '\t' || text[i] == '\n';
    return items;
}

struct Table {
    FileHandle file;
    const char* name;
    std::int32_t columns;
    std::int32_t column;         // of the next item, from 1
    char* end;                   // of the items in the output buffer
    std::int64_t buffered;       // items in the output buffer
    std::int64_t items_in_file;  // items that reached the file whole
    bool failed;
    bool reserving;  // a regular file, and reserving its blocks has not failed
    std::int64_t size;      // bytes in the file
    std::int64_t reserved;  // bytes reserved from the start of the file
};

// The reserve runs one step ahead of the writes; what is left past the end of
// the table is given back when it is closed.
constexpr std::int64_t RESERVE_STEP = std::int64_t{8} << 20;
static_assert(RESERVE_STEP >= static_cast<std::int64_t>(OUTPUT_CAPACITY + OUTPUT_SLACK));

void reserve_ahead(Table& table, std::size_t size)
{
    if (!table.reserving || table.size + static_cast<std::int64_t>(size) <= table.reserved)
        return;
    // Where that fails (not supported, no room) plain writes go on and will tell;
    // even a failed call may have reserved part of the step.
    table.reserving = reserve_blocks(table.file, table.reserved, RESERVE_STEP) == 0;
    table.reserved += RESERVE_STEP;
}

void give_back_reserve(const Table& table)
{
    if (table.reserved > table.size && cut_file(table.file, table.size) != 0) {
        // Only unused blocks past the end stay reserved; the table is whole.
    }
}

// Moves the buffered items to the file; false when they did not all reach it.
bool flush(Table& table)
{
    std::size_t size = static_cast<std::size_t>(table.end - output);
    reserve_ahead(table, size);
    std::size_t done = write_all(table.file, output, size);
    table.size += static_cast<std::int64_t>(done);
    table.end = output;
    if (done == size) {
        table.items_in_file += table.buffered;
        table.buffered = 0;
        return true;
    }
    table.items_in_file += count_whole_items(output, done);
    table.failed = true;
    std::printf("Chyba: nelze zapsat do souboru %s\n", table.name);
    return false;
}

template <DataType kind>
constexpr std::size_t VALUE_SIZE = kind == Double ? 8 : 4;

// Ends an item in column column of columns, and moves column on.
inline char* end_item(char* out, std::int32_t columns, std::int32_t& column)
{
    bool last = column == columns;
    column = last ? 1 : column + 1;
    return ::end_item(out, last);
}

// Formats the values in [from, to) at out, each followed by its separator;
// returns the end of the last item.
template <DataType kind>
char* write_items(char* out, const unsigned char* from, const unsigned char* to,
                  std::int32_t columns, std::int32_t& column)
{
    std::int32_t at = column;  // a local, which no store through out can touch
    if (avx2_supported()) {
        constexpr std::size_t batch = (kind == Double ? 4 : 8) * VALUE_SIZE<kind>;  // bytes
        constexpr auto write_batches =
            kind == Double ? write_double_items_avx2 : write_long_items_avx2;
        std::size_t batches = static_cast<std::size_t>(to - from) / batch;
        out = write_batches(out, from, batches, columns, at);
        from += batches * batch;
    }
    if constexpr (kind == Long) {
        // Two at a time share one pass of the digit arithmetic.
        constexpr std::size_t size = VALUE_SIZE<Long>;
        for (; static_cast<std::size_t>(to - from) >= 2 * size; from += 2 * size) {
            LongText first;
            LongText second;
            long_texts(static_cast<std::int32_t>(load_little_endian<std::uint32_t>(from)),
                       static_cast<std::int32_t>(load_little_endian<std::uint32_t>(from + size)),
                       first, second);
            out = end_item(write_long_text(out, first), columns, at);
            out = end_item(write_long_text(out, second), columns, at);
        }
    }
    for (; from < to; from += VALUE_SIZE<kind>)
        out = end_item(write_item<kind>(out, from), columns, at);
    column = at;
    return out;
}

// Adds the values in [from, to) to the table, flushing as the buffer fills;
// false once the table failed.
template <DataType kind>
bool add_values(Table& table, const unsigned char* from, const unsigned char* to)
{
    constexpr std::size_t longest_item = (kind == Double ? MAX_DOUBLE_ITEM : MAX_LONG_ITEM) + 2;
    static_assert(longest_item <= OUTPUT_SLACK);
    // Every item starts at or before the flush mark.
    static_assert(DOUBLE_ITEM_WRITE_SPAN <= OUTPUT_SLACK);
    static_assert(LONG_ITEMS_AVX2_WRITE_SPAN <= OUTPUT_SLACK);
    char* const flush_mark = output + OUTPUT_CAPACITY;
    while (from < to) {
        // As many values as surely fit before the flush mark go unchecked.
        std::size_t room = static_cast<std::size_t>(flush_mark - table.end) / longest_item + 1;
        std::size_t count = std::min(room, static_cast<std::size_t>(to - from) / VALUE_SIZE<kind>);
        const unsigned char* stop = from + count * VALUE_SIZE<kind>;
        table.end = write_items<kind>(table.end, from, stop, table.columns, table.column);
        table.buffered += static_cast<std::int64_t>(count);
        from = stop;
        if (table.end >= flush_mark && !flush(table))
            return false;
    }
    return true;
}

template <DataType kind>
void convert_values(FileHandle in, const char* fic, Table& table)
{
    std::size_t carried = 0;  // the start of a value split between two reads
    for (;;) {
        std::int64_t n = read_some(in, input + carried, INPUT_CAPACITY - carried);
        if (n < 0)
            std::printf("Chyba: nelze cist ze souboru %s\n", fic);
        if (n <= 0)
            break;
        std::size_t available = carried + static_cast<std::size_t>(n);
        std::size_t whole = available - available % VALUE_SIZE<kind>;
        if (!add_values<kind>(table, input, input + whole))
            return;
        carried = available - whole;
        std::memmove(input, input + whole, carried);
    }
    flush(table);
}

// Opens the table without emptying it first, so that a second name of the input
// can be recognised before anything is lost. Returns NO_FILE on failure.
FileHandle create_table(const char* foc, const FileIdentity& input, bool& regular)
{
    FileHandle file = open_table(foc);
    if (file == NO_FILE)
        return NO_FILE;
    FileIdentity table = identity_of(file);
    if (same_file(table, input) || (table.regular && cut_file(file, 0) != 0)) {
        close_file(file);
        return NO_FILE;
    }
    regular = table.regular;
    return file;
}

}  // namespace

void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl)
{
    FileHandle in = open_input(fic);
    if (in == NO_FILE) {
        std::printf("Chyba: nelze otevrit soubor %s\n", fic);
        return;
    }
    std::printf("Otevren soubor %s\n", fic);

    bool regular = false;
    FileHandle out = create_table(foc, identity_of(in), regular);
    if (out == NO_FILE) {
        std::printf("Chyba: nelze vytvorit soubor %s\n", foc);
        close_file(in);
        return;
    }
    std::printf("Vytvoren soubor %s\n", foc);
    Table table = {out, foc, sl, 1, output, 0, 0, false, regular, 0, 0};
    // The table may be the console too: let the messages come first.
    std::fflush(stdout);

    if (typl == Double)
        convert_values<Double>(in, fic, table);
    else
        convert_values<Long>(in, fic, table);

    give_back_reserve(table);
    // A file system may report a lost write only when the file is closed.
    if (close_file(table.file) != 0 && !table.failed)
        std::printf("Chyba: nelze zapsat do souboru %s\n", foc);
    std::printf("Zapsano %" PRId64 " cisel do %" PRId64 " radku\n", table.items_in_file,
                table.items_in_file / sl);
    close_file(in);
}
