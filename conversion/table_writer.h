#pragma once

// The table as a conversion writes it: opened without being emptied until it is
// known not to be the input, its blocks reserved ahead of the writes where the
// system offers it, written in gathered calls, with a count of the items that
// reached it whole, which its line of progress shows (progress.h).

#include "conversion/progress.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>

// The open table.
struct TableFile {
    FileHandle file;
    bool regular;           // a regular file, written from its start
    bool reserving;         // regular, and reserving its blocks has not failed
    std::int64_t size;      // bytes in the file
    std::int64_t reserved;  // bytes reserved from the start of the file
    std::int64_t items;     // items that reached the file whole
    bool failed;            // a write did not take all its bytes; none followed it
    // Where write_ready ends the writes of a regular table: a power of two,
    // 1 (any byte) once the table is created, set by the conversion whose
    // memory holds what such writes leave, where its input can wait for them
    // (WRITE_ALIGNMENT).
    std::size_t write_alignment;
    // Shown as the items reach the file; none once the table is created.
    Progress progress;
};

// Items ready to be written: their text, and how many items it holds.
struct FormattedItems {
    const char* text;
    std::size_t size;
    std::int64_t count;
};

// The most blocks of items one write takes.
inline constexpr std::size_t MOST_BLOCKS_A_WRITE = 16;

// Blocks of items that follow each other in the table, ready to be written:
// the next count (at most MOST_BLOCKS_A_WRITE) at blocks, of which the first
// done bytes have been written already.
struct ReadyBlocks {
    const FormattedItems* blocks;
    std::size_t count;
    std::size_t done;
};

// Opens name as the table of a conversion of input (or of none, NO_FILE),
// created for its owner if it does not exist and emptied only when it is another
// file than the input; 0, or -1 when it cannot be had.
int create_table(TableFile& table, const char* name, FileHandle input);

// Writes the ready blocks, in one call where the system allows: all of them
// when whole is set or the table is no regular file, else up to the last
// multiple of the table's write_alignment that they reach, which may lie
// inside a block. Moves ready past what it wrote, and counts the items of the
// blocks that reached the file whole; 0, or -1 when not all the bytes did,
// which also sets table.failed and counts the items that reached it whole.
int write_ready(TableFile& table, ReadyBlocks& ready, bool whole);

// Writes count blocks whole, as write_ready does.
int write_to_table(TableFile& table, const FormattedItems* blocks, std::size_t count);

// Writes that end on a multiple of this many bytes of a regular file cost the
// file system less than others: the page cache can then take them in large
// pages, each filled by one write.
inline constexpr std::size_t WRITE_ALIGNMENT = std::size_t{1} << 20;

// Gives back the blocks reserved past the end and closes the table; 0, or -1
// when the system reports that written data was lost.
int close_table(const TableFile& table);
