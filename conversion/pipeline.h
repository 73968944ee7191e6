#pragma once

// The conversion in blocks. The calling thread reads the input into the slots of
// a fixed pool; worker threads format each block into the slot's output block;
// one writer thread writes the blocks to the table strictly in input order, so
// that reading, formatting and writing overlap. The reader and the writer format
// blocks too while their own work waits, so that on two processors the two of
// them share it all. The first item of a block has the column its value's index
// gives, so the table does not depend on where blocks begin or which thread
// formats them. A failed write stops every thread; without a writer (one
// processor, or no thread to be had) the calling thread does it all.

#include "conversion/convert_file.h"
#include "conversion/platform/files.h"

#include <cstdint>

// The table as its writer keeps it.
struct Table {
    FileHandle file;
    bool reserving;         // a regular file, and reserving its blocks has not failed
    std::int64_t size;      // bytes in the file
    std::int64_t reserved;  // bytes reserved from the start of the file
    std::int64_t items;     // items that reached the file whole
    bool failed;            // a write did not take all its bytes; none followed it
};

// The shape for this machine and the processors this process may run on.
Blocks production_blocks();

// Converts the values of in into table, sl columns of them a row. 0, or -1 when
// reading failed, once every value read before the failure has been written. A
// failed write ends the run and shows in table.failed.
int convert_blocks(FileHandle in, Table& table, std::int32_t sl, DataType typl,
                   const Blocks& blocks);

// Gives back the blocks reserved past the end of the table.
void give_back_reserve(const Table& table);
