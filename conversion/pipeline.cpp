#include "conversion/pipeline.h"

#include "conversion/items/double_item.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/line_ends.h"
#include "conversion/items/long_item.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"
#include "conversion/items/zeb_values.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// With workers: blocks small enough that the first is soon formatted and the
// pool stays small, large enough that handing one on costs next to nothing
// beside formatting it. The writer writes consecutive blocks in one call.
constexpr std::size_t BLOCK_BYTES = std::size_t{128} * 1024;
// Beyond eight workers beside the reader and the writer, the writer cannot keep
// up with them anyway.
constexpr unsigned PRODUCTION_THREADS = 10;
// Each write call costs ext4 about as much as 50 KiB more data: a call takes
// as many formatted blocks as make this much.
constexpr std::size_t GATHERED_BYTES = std::size_t{1} << 20;
constexpr std::size_t MAX_GATHERED = 16;  // blocks
// On one processor, blocks large enough that one makes such a write.
constexpr std::size_t SERIAL_BLOCK_BYTES = std::size_t{512} * 1024;

// Two slots for each thread, as each may format one: the one it formats and one
// formatted and waiting to be written; and two more: the one being read and the
// one being written. The calling thread alone reads two blocks ahead.
constexpr std::size_t slots_for(unsigned threads)
{
    return threads < 2 ? 2 : 2 * std::size_t{threads} + 2;
}
constexpr unsigned MAX_THREADS = 32;
constexpr std::size_t MAX_SLOTS = slots_for(MAX_THREADS);

// An item in the last column ends in CR LF: 13 bytes at most for the 4 of a long,
// more than the 22 for the 8 of a double.
constexpr std::size_t MAX_LONG_LINE = MAX_LONG_ITEM + 2;
static_assert(MAX_DOUBLE_ITEM + 2 <= 2 * MAX_LONG_LINE);
// Room past the last item for the formatters' whole-word stores.
constexpr std::size_t OUTPUT_SLACK = 64;
static_assert(DOUBLE_ITEM_WRITE_SPAN <= OUTPUT_SLACK);
static_assert(LONG_ITEMS_AVX2_WRITE_SPAN <= OUTPUT_SLACK);
static_assert(DOUBLE_ITEMS_AVX512_WRITE_SPAN <= OUTPUT_SLACK);
static_assert(LONG_ITEMS_AVX512_WRITE_SPAN <= OUTPUT_SLACK);

constexpr std::size_t output_bytes(std::size_t input_bytes)
{
    return input_bytes / 4 * MAX_LONG_LINE + OUTPUT_SLACK;
}

constexpr std::size_t cache_lines(std::size_t bytes)
{
    return (bytes + 63) / 64 * 64;
}

// One fixed pool for every run, for the slots of either production shape:
// nothing to allocate, so nothing that can fail, and untouched pages cost no
// memory.
constexpr std::size_t INPUT_POOL_BYTES =
    std::max(slots_for(PRODUCTION_THREADS) * cache_lines(BLOCK_BYTES),
             slots_for(1) * cache_lines(SERIAL_BLOCK_BYTES));
constexpr std::size_t OUTPUT_POOL_BYTES =
    std::max(slots_for(PRODUCTION_THREADS) * cache_lines(output_bytes(BLOCK_BYTES)),
             slots_for(1) * cache_lines(output_bytes(SERIAL_BLOCK_BYTES)));
alignas(64) unsigned char input_pool[INPUT_POOL_BYTES];
alignas(64) char output_pool[OUTPUT_POOL_BYTES];

// The reserve runs one step ahead of the writes; what is left past the end of
// the table is given back when it is closed.
constexpr std::int64_t RESERVE_STEP = std::int64_t{8} << 20;
static_assert(RESERVE_STEP >= static_cast<std::int64_t>(GATHERED_BYTES + output_bytes(SERIAL_BLOCK_BYTES)));

struct Slot {
    unsigned char* input;
    char* output;
    std::int64_t first;  // the index of its first value in the whole input
    std::size_t values;  // whole values at input
    char* end;           // of the items at output, once formatted
    bool formatted;      // and not yet written
};

enum class InputEnd { NOT_YET, END, FAILED };

// How long a reader that found no free slot waits before it looks again: the
// writer, at its fastest, writes a block in about 80 microseconds.
constexpr std::chrono::microseconds FIRST_PAUSE{50};
constexpr std::chrono::microseconds LONGEST_PAUSE{400};

struct Run {
    FileHandle in;
    Table* table;
    DataType kind;
    std::int32_t columns;
    std::size_t block_bytes;
    std::array<Slot, MAX_SLOTS> slots{};

    // The reader's own: the start of a value that the last block could not hold.
    std::array<unsigned char, 8> carry{};
    std::size_t carried = 0;
    std::int64_t values_read = 0;

    // The rest is shared, under lock. Threads are woken after it is let go, so
    // that none wakes only to wait for it.
    std::mutex lock{};
    std::condition_variable slot_free{};        // the reader waits for it
    std::condition_variable block_read{};       // the workers wait for it
    std::condition_variable block_formatted{};  // the writer waits for it
    std::int64_t read = 0;     // blocks read
    std::int64_t taken = 0;    // blocks taken by workers
    std::int64_t written = 0;  // blocks written
    // The slot of each block in flight, and the free slots, the last freed on top:
    // while the writer keeps up, the few slots in use stay in the caches and the
    // rest of the pool is never touched.
    std::array<std::size_t, MAX_SLOTS> slot_of_block{};
    std::array<std::size_t, MAX_SLOTS> free_slots{};
    std::size_t free_count = 0;
    bool reader_waiting = false;  // for a free slot
    bool writer_waiting = false;  // for a block to write or to format
    std::int64_t low_water = 1;   // blocks in flight that leave the writer little to do
    unsigned busy = 0;            // workers formatting
    unsigned idle = 0;            // workers waiting for a block
    bool input_done = false;
    bool read_failed = false;
    bool stopped = false;  // by a failed write: no thread is to go on
};

std::size_t& slot_index(Run& run, std::int64_t block)
{
    return run.slot_of_block[static_cast<std::size_t>(block % std::int64_t{MAX_SLOTS})];
}

Slot& slot_of(Run& run, std::int64_t block)
{
    return run.slots[slot_index(run, block)];
}

// Frees the slot of a block written.
void release(Run& run, std::int64_t block)
{
    run.free_slots[run.free_count++] = slot_index(run, block);
}

constexpr std::size_t value_size(DataType kind)
{
    return kind == Double ? 8 : 4;
}

// Fills slot until the block is full, the data ends or a read fails, or a read
// comes back short once the block holds a whole value, as a pipe's do when it has
// no more for now: what came goes on without waiting for more.
InputEnd fill(Run& run, Slot& slot)
{
    const std::size_t size = value_size(run.kind);
    std::memcpy(slot.input, run.carry.data(), run.carried);
    std::size_t have = run.carried;
    InputEnd end = InputEnd::NOT_YET;
    while (have < run.block_bytes) {
        const std::size_t asked = run.block_bytes - have;
        const std::int64_t n = read_some(run.in, slot.input + have, asked);
        if (n <= 0) {
            end = n == 0 ? InputEnd::END : InputEnd::FAILED;
            break;
        }
        have += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < asked && have >= size)
            break;
    }
    const std::size_t whole = have - have % size;
    run.carried = have - whole;
    std::memcpy(run.carry.data(), slot.input + whole, run.carried);
    slot.first = run.values_read;
    slot.values = whole / size;
    run.values_read += static_cast<std::int64_t>(slot.values);
    return end;
}

template <DataType kind>
char* write_item(char* out, const unsigned char* bytes)
{
    if constexpr (kind == Double)
        return write_double_item(out, load_double(bytes));
    else
        return write_long_item(out, load_long(bytes));
}

// Ends an item in column column of columns, and moves column on.
inline char* end_item(char* out, std::int32_t columns, std::int32_t& column)
{
    const bool last = column == columns;
    column = last ? 1 : column + 1;
    return ::end_item(out, last);
}

// Formats the values in [from, to) at out, each followed by its separator;
// returns the end of the last item.
template <DataType kind>
char* write_items(char* out, const unsigned char* from, const unsigned char* to,
                  std::int32_t columns, std::int32_t column)
{
    constexpr std::size_t size = value_size(kind);
    // The fastest path this processor has takes all the whole batches it can, the
    // next the whole batches of the rest.
    struct BatchPath {
        bool (*supported)();
        BatchWriter write;
        std::size_t values;  // a pass
    };
    constexpr BatchPath paths[] = {
        {avx512_supported, kind == Double ? write_double_items_avx512 : write_long_items_avx512,
         kind == Double ? 8U : 16U},
        {avx2_supported, kind == Double ? write_double_items_avx2 : write_long_items_avx2,
         kind == Double ? 4U : 8U},
    };
    for (const BatchPath& path : paths) {
        if (!path.supported())
            continue;
        const std::size_t batches = static_cast<std::size_t>(to - from) / (path.values * size);
        out = path.write(out, from, batches, columns, column);
        from += batches * path.values * size;
    }
    if constexpr (kind == Long) {
        // Two at a time share one pass of the digit arithmetic.
        for (; static_cast<std::size_t>(to - from) >= 2 * size; from += 2 * size) {
            LongText first;
            LongText second;
            long_texts(load_long(from), load_long(from + size), first, second);
            out = end_item(write_long_text(out, first), columns, column);
            out = end_item(write_long_text(out, second), columns, column);
        }
    }
    for (; from < to; from += size)
        out = end_item(write_item<kind>(out, from), columns, column);
    return out;
}

// The column of a block's first item follows from its index alone.
void format(const Run& run, Slot& slot)
{
    const auto column = static_cast<std::int32_t>(slot.first % run.columns) + 1;
    const unsigned char* to = slot.input + slot.values * value_size(run.kind);
    slot.end = run.kind == Double
                   ? write_items<Double>(slot.output, slot.input, to, run.columns, column)
                   : write_items<Long>(slot.output, slot.input, to, run.columns, column);
}

void reserve_ahead(Table& table, std::size_t size)
{
    if (!table.reserving || table.size + static_cast<std::int64_t>(size) <= table.reserved)
        return;
    // Where that fails (not supported, no room) plain writes go on and will tell;
    // even a failed call may have reserved part of the step.
    table.reserving = reserve_blocks(table.file, table.reserved, RESERVE_STEP) == 0;
    table.reserved += RESERVE_STEP;
}

// Every item ends in exactly one TAB or LF, and no item holds either.
std::int64_t count_whole_items(const char* text, std::size_t size)
{
    std::int64_t items = 0;
    for (std::size_t i = 0; i < size; ++i)
        items += text[i] == '\t' || text[i] == '\n';
    return items;
}

// Writes formatted blocks, in one call where the system allows; 0, or -1 when
// not all of them reached the file.
int write_out(Table& table, Slot* const* blocks, std::size_t count)
{
    std::array<Span, MAX_GATHERED> spans{};
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i) {
        spans[i] = {blocks[i]->output, static_cast<std::size_t>(blocks[i]->end - blocks[i]->output)};
        size += spans[i].size;
    }
    reserve_ahead(table, size);
    std::size_t done = write_spans(table.file, spans.data(), count);
    table.size += static_cast<std::int64_t>(done);
    for (std::size_t i = 0; i < count; ++i) {
        if (done < spans[i].size) {
            table.items += count_whole_items(blocks[i]->output, done);
            table.failed = true;
            return -1;
        }
        done -= spans[i].size;
        table.items += static_cast<std::int64_t>(blocks[i]->values);
    }
    return 0;
}

// Takes the next block read and formats it, with the lock let go meanwhile.
// Wakes the writer when the block is the next to write, and a reader that waits
// for slots the writer has freed when no block is left to take: the wake-up
// costs a thread about to run dry, not the writer.
void format_next(Run& run, std::unique_lock<std::mutex>& hold)
{
    const std::int64_t block = run.taken++;
    Slot& slot = slot_of(run, block);
    hold.unlock();
    format(run, slot);
    hold.lock();
    slot.formatted = true;
    const bool next_to_write = block == run.written;
    const bool wake_reader = run.reader_waiting && run.free_count > 0 && run.taken == run.read;
    if (!next_to_write && !wake_reader)
        return;
    hold.unlock();
    if (next_to_write)
        run.block_formatted.notify_one();
    if (wake_reader)
        run.slot_free.notify_one();
    hold.lock();
}

// The reader and the writer format a block when their own work has to wait and
// no worker waits for it.
bool can_help(const Run& run)
{
    return !run.stopped && run.taken < run.read && run.idle == 0;
}

// Reads the next block into a free slot; false once the input has ended or the
// run has stopped.
bool read_block(Run& run)
{
    std::size_t index = 0;
    {
        std::unique_lock hold(run.lock);
        // A busy writer does not wake the reader as it frees slots: the reader,
        // woken, is often put on the writer's processor, which then waits for it.
        // A thread that runs out of blocks to format, or a writer about to run
        // dry, wakes it, and it looks again after a short while anyway; the writer
        // wakes it too when little is left to write, for systems whose timed
        // waits are coarse.
        for (auto pause = FIRST_PAUSE; !run.stopped && run.free_count == 0;) {
            if (can_help(run)) {
                format_next(run, hold);
                pause = FIRST_PAUSE;
                continue;
            }
            run.reader_waiting = true;
            run.slot_free.wait_for(hold, pause);
            run.reader_waiting = false;
            pause = std::min(2 * pause, LONGEST_PAUSE);
        }
        if (run.stopped)
            return false;
        index = run.free_slots[--run.free_count];
    }
    Slot& slot = run.slots[index];
    const InputEnd end = fill(run, slot);
    bool wake_worker = false;
    bool wake_writer = false;
    {
        const std::lock_guard hold(run.lock);
        if (slot.values > 0)
            slot_index(run, run.read++) = index;
        else
            run.free_slots[run.free_count++] = index;
        // A busy worker takes the next block when it is done; another, or else
        // the writer, is woken only when there are more blocks than that.
        const bool more = run.read - run.taken > run.busy;
        wake_worker = more && run.idle > 0;
        wake_writer = more && run.idle == 0 && run.writer_waiting;
        if (end != InputEnd::NOT_YET) {
            run.input_done = true;
            // After a failed write the run had ended already.
            run.read_failed = end == InputEnd::FAILED && !run.stopped;
        }
    }
    if (end == InputEnd::NOT_YET) {
        if (wake_worker)
            run.block_read.notify_one();
        if (wake_writer)
            run.block_formatted.notify_one();
        return true;
    }
    run.block_read.notify_all();
    run.block_formatted.notify_one();
    return false;
}

// A worker: formats blocks in the order they were read, each into its own slot.
void format_blocks(Run& run)
{
    std::unique_lock hold(run.lock);
    for (;;) {
        ++run.idle;
        run.block_read.wait(
            hold, [&] { return run.stopped || run.input_done || run.taken < run.read; });
        --run.idle;
        if (run.stopped || run.taken == run.read)
            return;
        ++run.busy;
        format_next(run, hold);
        --run.busy;
    }
}

bool next_is_formatted(Run& run)
{
    return run.written < run.read && slot_of(run, run.written).formatted;
}

// The writer: writes the formatted blocks strictly in input order, and stops
// everything at the first write that fails.
void write_blocks(Run& run)
{
    std::unique_lock hold(run.lock);
    for (;;) {
        run.writer_waiting = true;
        run.block_formatted.wait(hold, [&] {
            return run.stopped || (run.input_done && run.written == run.read) ||
                   next_is_formatted(run) || can_help(run);
        });
        run.writer_waiting = false;
        if (run.stopped || run.written == run.read)
            return;
        if (!next_is_formatted(run)) {
            format_next(run, hold);
            continue;
        }
        // The formatted blocks that follow in order, as many as make a large write.
        std::array<Slot*, MAX_GATHERED> blocks{};
        std::size_t count = 0;
        std::size_t bytes = 0;
        for (std::int64_t block = run.written; count < MAX_GATHERED && bytes < GATHERED_BYTES &&
                                               block < run.read && slot_of(run, block).formatted;
             ++block) {
            blocks[count] = &slot_of(run, block);
            bytes += static_cast<std::size_t>(blocks[count]->end - blocks[count]->output);
            ++count;
        }
        hold.unlock();
        const bool failed = write_out(*run.table, blocks.data(), count) != 0;
        hold.lock();
        for (std::size_t i = 0; i < count; ++i) {
            blocks[i]->formatted = false;
            release(run, run.written++);
        }
        run.stopped = failed;
        // A writer with nothing formatted to write next wakes the reader: the
        // wake-up then costs it nothing. So does one with little left.
        const bool wake_reader =
            failed || (run.reader_waiting && (!next_is_formatted(run) ||
                                              run.read - run.written <= run.low_water));
        if (wake_reader) {
            hold.unlock();
            run.slot_free.notify_one();
            if (failed)
                run.block_read.notify_all();
            hold.lock();
        }
        if (failed)
            return;
    }
}

struct Threads {
    std::thread writer;
    std::array<std::thread, MAX_THREADS - 2> workers;
    unsigned workers_started = 0;
};

// A process limit, a pids cgroup or no room for a stack make std::thread's
// constructor throw; the run then goes on without that thread.
bool start(std::thread& thread, void (*body)(Run&), Run& run)
{
    try {
        thread = std::thread(body, std::ref(run));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Starts the writer and up to count workers; false, with none running, when the
// writer could not be had.
bool start_threads(Run& run, Threads& threads, unsigned count)
{
    if (!start(threads.writer, write_blocks, run))
        return false;
    while (threads.workers_started < count &&
           start(threads.workers[threads.workers_started], format_blocks, run))
        ++threads.workers_started;
    return true;
}

void join_threads(Threads& threads)
{
    for (unsigned i = 0; i < threads.workers_started; ++i)
        threads.workers[i].join();
    threads.writer.join();
}

// Once the input has ended the reader formats what is left, beside the others.
void format_the_rest(Run& run)
{
    std::unique_lock hold(run.lock);
    while (!run.stopped && run.taken < run.read)
        format_next(run, hold);
}

void convert_on_calling_thread(Run& run)
{
    for (;;) {
        for (; run.written < run.read; ++run.written) {
            Slot* slot = &slot_of(run, run.written);
            format(run, *slot);
            if (write_out(*run.table, &slot, 1) != 0)
                return;
            release(run, run.written);
        }
        if (run.input_done)
            return;
        read_block(run);
    }
}

}  // namespace

Blocks production_blocks()
{
    // On one processor, threads could only take turns.
    const unsigned processors = usable_processors();
    if (processors < 2)
        return {SERIAL_BLOCK_BYTES, 1};
    return {BLOCK_BYTES, std::min(processors, PRODUCTION_THREADS)};
}

int convert_blocks(FileHandle in, Table& table, std::int32_t sl, DataType typl,
                   const Blocks& blocks)
{
    // Blocks of at least one value each, in as many slots as the pool holds.
    const std::size_t bytes = std::clamp<std::size_t>(blocks.bytes, 8, SERIAL_BLOCK_BYTES);
    const unsigned threads = std::clamp(blocks.threads, 1u, MAX_THREADS);
    const std::size_t slot_count =
        std::min({slots_for(threads), sizeof input_pool / cache_lines(bytes),
                  sizeof output_pool / cache_lines(output_bytes(bytes))});
    Run run{in, &table, typl, sl, bytes};
    for (std::size_t i = 0; i < slot_count; ++i) {
        run.slots[i].input = input_pool + i * cache_lines(bytes);
        run.slots[i].output = output_pool + i * cache_lines(output_bytes(bytes));
        run.free_slots[run.free_count++] = slot_count - 1 - i;
    }
    run.low_water = static_cast<std::int64_t>(slot_count / 4);

    // An input that fits one block needs no thread: two are read before any starts.
    if (read_block(run))
        read_block(run);
    Threads others;
    if (!run.input_done && threads > 1 && start_threads(run, others, threads - 2)) {
        while (read_block(run)) {
        }
        format_the_rest(run);
        join_threads(others);
    } else {
        convert_on_calling_thread(run);
    }
    return run.read_failed ? -1 : 0;
}

void give_back_reserve(const Table& table)
{
    if (table.reserved > table.size && cut_file(table.file, table.size) != 0) {
        // Only unused blocks past the end stay reserved; the table is whole.
    }
}
