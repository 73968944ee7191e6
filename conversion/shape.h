#pragma once

// How a conversion's work is cut up. Every shape writes the same table.

#include <cstddef>

struct Shape {
    std::size_t block_bytes;  // of input a block, at least 8: a value may span two reads
    unsigned threads;         // 1: the calling thread alone
    // Threads beside the calling one after this many fail to start, as under a
    // process limit; fewer than all only in tests of what a run does then.
    unsigned startable_threads = ~0u;
};
