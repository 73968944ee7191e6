#pragma once

// Which threads of the pipeline a change of its shared state wakes: pure
// functions of the counters that its threads share under its lock
// (pipeline.cpp), so that each decision can be tested on its own.
//
// A thread that changes the shared state (a block read, formatted or written,
// or the run stopped) then wakes each waiter that the state now wants awake,
// decided below for each alone. The decisions keep this invariant: a block
// read is taken to be formatted by a thread that is running or woken for it;
// a write, once its blocks are formatted, by a writer that is running or woken
// for it; and a free slot by a reader that is running or woken for it.
// No thread waits with a timeout: each waits until another wakes it.

#include "conversion/table_writer.h"

#include <cstddef>
#include <cstdint>

// The shared state as a thread sees it under the lock.
struct PipelineState {
    std::int64_t read = 0;         // blocks read
    std::int64_t taken = 0;        // blocks taken to be formatted
    std::int64_t written = 0;      // blocks written
    std::size_t free_slots = 0;    // that hold no block in flight
    unsigned busy = 0;             // workers formatting
    unsigned idle = 0;             // workers waiting for a block
    std::size_t ready_blocks = 0;  // formatted, from the next to write on, up to a write's worth
    std::size_t ready_bytes = 0;   // of theirs, not yet written
    bool aligned = false;          // writes end on multiples of WRITE_ALIGNMENT of the table
    bool reader_waiting = false;   // for a free slot
    bool writer_waiting = false;   // for a block to write or to format
    bool input_done = false;
    bool stopped = false;          // by a failed write: no thread is to go on
};

// More blocks wait to be formatted than the busy workers take as they finish.
constexpr bool blocks_left_over(const PipelineState& s)
{
    return s.read - s.taken > s.busy;
}

// A worker, when more blocks wait than the busy ones will take.
constexpr bool worker_wanted(const PipelineState& s)
{
    return s.idle > 0 && blocks_left_over(s);
}

// All the waiting workers, once the input has ended or the run has stopped, to
// end.
constexpr bool workers_ending(const PipelineState& s)
{
    return s.idle > 0 && (s.stopped || s.input_done);
}

// A write the writer can make: blocks formatted from the next to write on,
// which, where writes end on the table's alignment, make a write's worth or as
// many blocks as a write takes, or are all there can be until the input ends
// or a write frees a slot.
constexpr bool ready_to_write(const PipelineState& s)
{
    if (s.ready_blocks == 0)
        return false;
    const bool all_read = s.written + static_cast<std::int64_t>(s.ready_blocks) == s.read;
    return !s.aligned || s.ready_bytes >= WRITE_ALIGNMENT || s.ready_blocks == MOST_BLOCKS_A_WRITE ||
           (all_read && (s.input_done || s.free_slots == 0));
}

// What the writer waits for: a write ready, blocks to format that no worker
// will take, or nothing left to write.
constexpr bool writer_has_work(const PipelineState& s)
{
    return s.stopped || ready_to_write(s) || (s.input_done && s.written == s.read) ||
           (s.idle == 0 && blocks_left_over(s));
}

constexpr bool writer_wanted(const PipelineState& s)
{
    return s.writer_waiting && writer_has_work(s);
}

// The reader, once a slot is free for the next block, or the run has stopped.
// Woken at every write that frees slots, it reads on while the writer writes:
// doc/performance.md has the measurements beside a reader that looked again
// after a pause instead.
constexpr bool reader_wanted(const PipelineState& s)
{
    return s.reader_waiting && (s.stopped || s.free_slots > 0);
}

// The waiters that a change wakes.
struct WakeUps {
    bool workers = false;  // all of those waiting, to end
    bool worker = false;   // one
    bool writer = false;
    bool reader = false;
};

constexpr WakeUps wake_ups(const PipelineState& s)
{
    const bool workers = workers_ending(s);
    return {workers, !workers && worker_wanted(s), writer_wanted(s), reader_wanted(s)};
}
