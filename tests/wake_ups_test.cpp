// Which threads of the pipeline a change of its shared state wakes, state by
// state: a waiting worker for a block that no busy one will take, all of them
// to end, the writer for work of either kind, and the reader for a free slot.

#include "conversion/wake_ups.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(const WakeUps& w)
{
    std::string names;
    for (const auto& [woken, name] : {std::pair{w.workers, "workers "}, std::pair{w.worker, "worker "},
                                      std::pair{w.writer, "writer "}, std::pair{w.reader, "reader "}})
        names += woken ? name : "";
    return names.empty() ? "none" : names;
}

TEST(WakeUps, EachWaiterWhenTheStateWantsIt)
{
    struct Case {
        const char* what;
        PipelineState state;
        WakeUps woken;
    };
    const Case cases[] = {
        // Workers.
        {"a block read, a worker waits",
         {.read = 1, .free_slots = 7, .idle = 1},
         {.worker = true}},
        {"a block read that the busy worker takes as it finishes",
         {.read = 2, .taken = 1, .free_slots = 6, .busy = 1, .idle = 1},
         {}},
        {"two blocks left over beside the busy worker",
         {.read = 3, .taken = 1, .free_slots = 5, .busy = 1, .idle = 2},
         {.worker = true}},
        {"no worker waits",
         {.read = 3, .free_slots = 5, .busy = 2},
         {}},
        {"the input ended: the waiting workers end",
         {.read = 3, .taken = 3, .written = 1, .free_slots = 6, .idle = 3,
          .input_done = true},
         {.workers = true}},
        {"the input ended with blocks left: all workers, none alone",
         {.read = 5, .taken = 1, .free_slots = 4, .idle = 3, .input_done = true},
         {.workers = true}},
        {"the run stopped: every waiter",
         {.read = 4, .taken = 2, .written = 1, .free_slots = 5, .idle = 2,
          .reader_waiting = true, .writer_waiting = true, .stopped = true},
         {.workers = true, .writer = true, .reader = true}},
        // The writer.
        {"the blocks of a write are formatted",
         {.read = 3, .taken = 3, .free_slots = 5, .busy = 2, .ready_blocks = 1,
          .writer_waiting = true},
         {.writer = true}},
        {"blocks to format, which a waiting worker takes",
         {.read = 4, .taken = 2, .free_slots = 4, .busy = 1, .idle = 1,
          .writer_waiting = true},
         {.worker = true}},
        {"a block to format, and no worker to take it",
         {.read = 3, .taken = 2, .free_slots = 5, .busy = 0, .writer_waiting = true},
         {.writer = true}},
        {"a block to format that the busy worker takes as it finishes",
         {.read = 3, .taken = 2, .free_slots = 5, .busy = 1, .writer_waiting = true},
         {}},
        {"everything written and the input ended: the writer ends",
         {.read = 4, .taken = 4, .written = 4, .free_slots = 8,
          .writer_waiting = true, .input_done = true},
         {.writer = true}},
        {"everything read is written, and more is to come",
         {.read = 4, .taken = 4, .written = 4, .free_slots = 8, .writer_waiting = true},
         {}},
        {"the input ended, the next block is being formatted",
         {.read = 4, .taken = 4, .written = 3, .free_slots = 7, .busy = 1,
          .writer_waiting = true, .input_done = true},
         {}},
        {"work for a writer that does not wait",
         {.read = 3, .taken = 3, .free_slots = 5, .busy = 2, .ready_blocks = 1},
         {}},
        // The writer, where writes end on the table's alignment.
        {"less than a write's worth formatted, and more to come",
         {.read = 6, .taken = 6, .written = 2, .free_slots = 2, .busy = 2, .ready_blocks = 2,
          .ready_bytes = 700000, .aligned = true, .writer_waiting = true},
         {}},
        {"a write's worth formatted",
         {.read = 6, .taken = 6, .written = 2, .free_slots = 2, .busy = 1, .ready_blocks = 3,
          .ready_bytes = 1 << 20, .aligned = true, .writer_waiting = true},
         {.writer = true}},
        {"as many blocks formatted as a write takes",
         {.read = 20, .taken = 20, .written = 2, .free_slots = 2, .ready_blocks = 16,
          .ready_bytes = 4000, .aligned = true, .writer_waiting = true},
         {.writer = true}},
        {"all that was read formatted, and the input ended",
         {.read = 6, .taken = 6, .written = 4, .free_slots = 4, .ready_blocks = 2,
          .ready_bytes = 5000, .aligned = true, .writer_waiting = true, .input_done = true},
         {.writer = true}},
        {"all that was read formatted, and no slot free for more",
         {.read = 8, .taken = 8, .written = 4, .free_slots = 0, .ready_blocks = 4,
          .ready_bytes = 900000, .aligned = true, .reader_waiting = true, .writer_waiting = true},
         {.writer = true}},
        {"all that was read formatted, a slot free for more",
         {.read = 8, .taken = 8, .written = 4, .free_slots = 1, .ready_blocks = 4,
          .ready_bytes = 900000, .aligned = true, .writer_waiting = true},
         {}},
        // The reader.
        {"a slot freed while the writer writes on",
         {.read = 7, .taken = 6, .written = 4, .free_slots = 1, .busy = 1, .ready_blocks = 1,
          .reader_waiting = true},
         {.reader = true}},
        {"no slot free",
         {.read = 8, .taken = 8, .written = 0, .free_slots = 0, .busy = 2, .reader_waiting = true},
         {}},
        {"no slot free, and the run stopped",
         {.read = 8, .taken = 8, .written = 0, .free_slots = 0, .reader_waiting = true,
          .stopped = true},
         {.reader = true}},
        {"a slot free for a reader that does not wait",
         {.read = 7, .taken = 7, .written = 6, .free_slots = 1, .ready_blocks = 1},
         {}},
    };
    for (const Case& c : cases) {
        const WakeUps got = wake_ups(c.state);
        EXPECT_EQ(shown(got), shown(c.woken)) << c.what;
    }
}

}  // namespace
