// The conversion in blocks on several threads. The calling thread reads the
// input into the slots of a fixed pool; worker threads format each block into the
// slot's output block; one writer thread writes the blocks to the table strictly
// in input order, in calls that end on 1 MiB of a regular table and go on
// inside the block they left in part, so that reading, formatting and writing
// overlap and nothing is copied twice. The reader and
// the writer format blocks too while their own work waits, so that on two
// processors the two of them share it all. A failed write stops every thread.
// With one thread, or where the writer cannot be started, the calling thread
// does it all.

#include "conversion/convert_values.h"

#include "conversion/block_formatter.h"
#include "conversion/one_thread.h"
#include "conversion/value_reader.h"
#include "conversion/wake_ups.h"
#include "platform/processors.h"

#include <algorithm>
#include <array>
#include <condition_variable>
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
constexpr unsigned MOST_THREADS = 10;
// On one processor, blocks whose items fill a write about twice: into
// /dev/null, where the formatting alone counts, 256 KiB took 7 per cent less
// time than 512 KiB, which touch more pages of the output.
constexpr std::size_t SERIAL_BLOCK_BYTES = std::size_t{256} * 1024;

// The blocks of one write: a write's worth of items, at 2.5 to 3 bytes of
// items a byte of values, and the block it leaves in part.
constexpr std::size_t BLOCKS_A_WRITE = 4;

// Threads whose formatting the pool keeps in flight: beyond four the writer
// sets the pace, and more blocks formatted ahead of it only cool in the
// caches before it copies them (with 12 slots instead of 25 its copies took
// 15 to 20 per cent less time, the runs as long or shorter).
constexpr unsigned MOST_FORMATTING = 4;

// Two slots for each thread, as each may format one: the one it formats and one
// formatted and waiting to be written; one being read, and those of a write.
constexpr std::size_t slots_for(unsigned threads)
{
    return 2 * std::size_t{std::min(threads, MOST_FORMATTING)} + 1 + BLOCKS_A_WRITE;
}
constexpr std::size_t MOST_SLOTS = slots_for(MOST_THREADS);

constexpr std::size_t cache_lines(std::size_t bytes)
{
    return (bytes + 63) / 64 * 64;
}

// One fixed pool for every run, for the slots of the threads or for the one
// block of the calling thread alone: nothing to allocate, so nothing that can
// fail, and untouched pages cost no memory.
constexpr std::size_t INPUT_POOL_BYTES =
    std::max(MOST_SLOTS * cache_lines(BLOCK_BYTES), cache_lines(SERIAL_BLOCK_BYTES));
constexpr std::size_t OUTPUT_POOL_BYTES =
    std::max(MOST_SLOTS * cache_lines(formatted_bytes(BLOCK_BYTES)),
             cache_lines(formatted_bytes(SERIAL_BLOCK_BYTES)));
alignas(64) unsigned char input_pool[INPUT_POOL_BYTES];
alignas(64) char output_pool[OUTPUT_POOL_BYTES];

struct Slot {
    unsigned char* input;
    char* output;
    ValueBlock block;  // the whole values at input
    char* end;         // of the items at output, once formatted
    bool formatted;    // and not yet written
};

struct Run {
    ValueReader reader;  // the calling thread's own
    TableFile* table;
    std::int32_t columns;
    std::size_t block_bytes;
    std::size_t slot_count;
    unsigned startable;  // threads that may still be started
    std::array<Slot, MOST_SLOTS> slots{};

    // The rest is shared, under lock.
    std::mutex lock{};
    std::condition_variable slot_free{};        // the reader waits for it
    std::condition_variable block_read{};       // the workers wait for it
    std::condition_variable block_formatted{};  // the writer waits for it
    std::int64_t read = 0;     // blocks read
    std::int64_t taken = 0;    // blocks taken to be formatted
    std::int64_t written = 0;  // blocks written
    // The slot of each block in flight, and the free slots, the last freed on top:
    // while the writer keeps up, the few slots in use stay in the caches and the
    // rest of the pool is never touched.
    std::array<std::size_t, MOST_SLOTS> slot_of_block{};
    std::array<std::size_t, MOST_SLOTS> free_slots{};
    std::size_t free_count = 0;
    std::size_t head_done = 0;    // bytes of the next block to write that are written
    bool reader_waiting = false;  // for a free slot
    bool writer_waiting = false;  // for a block to write or to format
    unsigned busy = 0;            // workers formatting
    unsigned idle = 0;            // workers waiting for a block
    bool input_done = false;
    bool read_failed = false;
    bool stopped = false;  // by a failed write: no thread is to go on
};

// Where the slot of a block in flight is noted: there are more places than
// blocks in flight.
std::size_t place_of(std::int64_t block)
{
    return static_cast<std::size_t>(block % std::int64_t{MOST_SLOTS});
}

// The slot of a block in flight.
std::size_t slot_of(const Run& run, std::int64_t block)
{
    return run.slot_of_block[place_of(block)];
}

// The items of a formatted slot, as a write takes them.
FormattedItems items_of(const Slot& slot)
{
    return {slot.output, static_cast<std::size_t>(slot.end - slot.output),
            static_cast<std::int64_t>(slot.block.values)};
}

// The formatted blocks from the next to write on, as many as one write takes,
// and their bytes not yet written. Each write call costs ext4 about as much as
// 50 KiB more data: a call takes as many formatted blocks as make 1 MiB, and on
// a regular table ends on the last multiple of WRITE_ALIGNMENT that they reach.
struct ReadyRun {
    std::size_t blocks;
    std::size_t bytes;
};

ReadyRun ready_run(const Run& run)
{
    ReadyRun ready = {0, 0};
    for (std::int64_t block = run.written; block < run.read && ready.blocks < MOST_BLOCKS_A_WRITE &&
                                           ready.bytes < WRITE_ALIGNMENT + run.head_done;
         ++block, ++ready.blocks) {
        const Slot& slot = run.slots[slot_of(run, block)];
        if (!slot.formatted)
            break;
        ready.bytes += items_of(slot).size;
    }
    ready.bytes -= ready.blocks > 0 ? run.head_done : 0;
    return ready;
}

PipelineState state_of(const Run& run)
{
    const ReadyRun ready = ready_run(run);
    return {.read = run.read,
            .taken = run.taken,
            .written = run.written,
            .free_slots = run.free_count,
            .busy = run.busy,
            .idle = run.idle,
            .ready_blocks = ready.blocks,
            .ready_bytes = ready.bytes,
            .aligned = run.table->write_alignment > 1,
            .reader_waiting = run.reader_waiting,
            .writer_waiting = run.writer_waiting,
            .input_done = run.input_done,
            .stopped = run.stopped};
}

// Wakes the waiters that the state now wants awake (wake_ups.h), after letting
// the lock go, so that none wakes only to wait for it.
void wake_wanted(Run& run, std::unique_lock<std::mutex>& hold)
{
    const WakeUps wake = wake_ups(state_of(run));
    if (!wake.workers && !wake.worker && !wake.writer && !wake.reader)
        return;
    hold.unlock();
    if (wake.workers)
        run.block_read.notify_all();
    if (wake.worker)
        run.block_read.notify_one();
    if (wake.writer)
        run.block_formatted.notify_one();
    if (wake.reader)
        run.slot_free.notify_one();
    hold.lock();
}

// Formats the block read into a slot into the slot's output.
void format_slot(const Run& run, Slot& slot)
{
    slot.end = format_block(slot.output, slot.input, slot.block.values, run.reader.kind,
                            run.columns, slot.block.first);
}

// Takes the next block read and formats it, with the lock let go meanwhile.
void format_next(Run& run, std::unique_lock<std::mutex>& hold)
{
    const std::int64_t block = run.taken++;
    Slot& slot = run.slots[slot_of(run, block)];
    hold.unlock();
    format_slot(run, slot);
    hold.lock();
    slot.formatted = true;
    wake_wanted(run, hold);
}

// Reads the next block into the free slot on top; false once the input has ended.
bool read_into_free_slot(Run& run, std::unique_lock<std::mutex>& hold)
{
    const std::size_t index = run.free_slots[--run.free_count];
    hold.unlock();
    Slot& slot = run.slots[index];
    const InputEnd end = read_values(run.reader, slot.input, run.block_bytes, slot.block);
    hold.lock();
    if (slot.block.values > 0)
        run.slot_of_block[place_of(run.read++)] = index;
    else
        run.free_slots[run.free_count++] = index;
    if (end != InputEnd::NOT_YET) {
        run.input_done = true;
        // After a failed write the run had ended already.
        run.read_failed = end == InputEnd::FAILED && !run.stopped;
    }
    wake_wanted(run, hold);
    return end == InputEnd::NOT_YET;
}

// The reader: reads the next block into a free slot, waiting for one and meanwhile
// formatting a block no worker waits for; false once the input has ended or the
// run has stopped.
bool read_block(Run& run)
{
    std::unique_lock hold(run.lock);
    while (!run.stopped && run.free_count == 0) {
        if (run.taken < run.read && run.idle == 0) {
            format_next(run, hold);
            continue;
        }
        run.reader_waiting = true;
        run.slot_free.wait(hold);
        run.reader_waiting = false;
    }
    return !run.stopped && read_into_free_slot(run, hold);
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

// The writer: writes the formatted blocks strictly in input order, as many in
// one call as follow each other formatted, up to a large write; formats one when
// the next write is not ready, and stops everything at the first write that
// fails.
void write_blocks(Run& run)
{
    std::unique_lock hold(run.lock);
    for (;;) {
        run.writer_waiting = true;
        run.block_formatted.wait(hold, [&] { return writer_has_work(state_of(run)); });
        run.writer_waiting = false;
        if (run.stopped || run.written == run.read)
            return;
        const PipelineState state = state_of(run);
        if (!ready_to_write(state)) {
            format_next(run, hold);
            continue;
        }
        std::array<FormattedItems, MOST_BLOCKS_A_WRITE> blocks{};
        for (std::size_t i = 0; i < state.ready_blocks; ++i)
            blocks[i] = items_of(run.slots[slot_of(run, run.written + static_cast<std::int64_t>(i))]);
        // Short of a write's worth only when no more can come before this
        // write: all of it goes.
        ReadyBlocks ready = {blocks.data(), state.ready_blocks, run.head_done};
        const bool whole = !state.aligned || state.ready_bytes < WRITE_ALIGNMENT;
        hold.unlock();
        const bool failed = write_ready(*run.table, ready, whole) != 0;
        hold.lock();
        for (std::size_t i = 0; i < state.ready_blocks - ready.count; ++i) {
            run.slots[slot_of(run, run.written)].formatted = false;
            run.free_slots[run.free_count++] = slot_of(run, run.written++);
        }
        run.head_done = ready.done;
        run.stopped = failed;
        wake_wanted(run, hold);
        if (failed)
            return;
    }
}

struct Threads {
    std::thread writer;
    std::array<std::thread, MOST_THREADS - 2> workers;
    unsigned workers_started = 0;
};

// A process limit, a pids cgroup or no room for a stack make std::thread's
// constructor throw; the run then goes on without that thread.
bool start(std::thread& thread, void (*body)(Run&), Run& run)
{
    if (run.startable == 0)
        return false;
    try {
        thread = std::thread(body, std::ref(run));
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    --run.startable;
    return true;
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

// With no thread beside it, the calling thread writes the blocks it read ahead;
// 0, or -1 when a write failed.
int write_blocks_read_ahead(Run& run)
{
    for (; run.written < run.read; ++run.written) {
        Slot& slot = run.slots[slot_of(run, run.written)];
        format_slot(run, slot);
        const FormattedItems items = items_of(slot);
        if (write_to_table(*run.table, &items, 1) != 0)
            return -1;
    }
    return 0;
}

}  // namespace

Shape production_shape()
{
    // On one processor, threads could only take turns.
    const unsigned processors = usable_processors();
    if (processors < 2)
        return {SERIAL_BLOCK_BYTES, 1};
    return {BLOCK_BYTES, std::min(processors, MOST_THREADS)};
}

int convert_values(FileHandle in, TableFile& table, std::int32_t columns, DataType kind,
                   const Shape& shape)
{
    // Blocks of at least one value each, no larger than the pool's.
    const std::size_t bytes =
        std::clamp<std::size_t>(shape.block_bytes, MAX_VALUE_SIZE, SERIAL_BLOCK_BYTES);
    const BlockBuffers alone = {input_pool, bytes, output_pool, sizeof output_pool};
    // Writes end on multiples of WRITE_ALIGNMENT where the table is a regular
    // file and the input's rest is at hand, as a regular file's is: the blocks
    // that they leave in part stay in their slots, or in the ring of the
    // calling thread alone, until written. Blocks read from anything else go
    // on whole, without waiting for more, as a pipe's must.
    static_assert(sizeof output_pool >= WRITE_ALIGNMENT + 2 * formatted_bytes(SERIAL_BLOCK_BYTES));
    if (table.regular && identity_of(in).regular)
        table.write_alignment = WRITE_ALIGNMENT;
    ValueReader reader{.file = in, .kind = kind};
    const unsigned threads = std::min(shape.threads, MOST_THREADS);
    if (threads < 2)
        return convert_on_one_thread(reader, table, columns, alone);

    Run run{reader, &table, columns, bytes, 0, shape.startable_threads};
    run.slot_count = std::min({slots_for(threads), sizeof input_pool / cache_lines(bytes),
                               sizeof output_pool / cache_lines(formatted_bytes(bytes))});
    for (std::size_t i = 0; i < run.slot_count; ++i) {
        run.slots[i].input = input_pool + i * cache_lines(bytes);
        run.slots[i].output = output_pool + i * cache_lines(formatted_bytes(bytes));
        run.free_slots[run.free_count++] = run.slot_count - 1 - i;
    }

    // An input that fits two blocks needs no thread: they are read before any
    // starts, into two of the free slots.
    {
        std::unique_lock hold(run.lock);
        if (read_into_free_slot(run, hold))
            read_into_free_slot(run, hold);
    }
    Threads others;
    if (!run.input_done && start_threads(run, others, threads - 2)) {
        while (read_block(run)) {
        }
        format_the_rest(run);
        join_threads(others);
        return run.read_failed ? -1 : 0;
    }
    if (write_blocks_read_ahead(run) != 0 || run.input_done)
        return run.read_failed ? -1 : 0;
    return convert_on_one_thread(run.reader, table, columns, alone);
}
