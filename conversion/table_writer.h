#pragma once

// The table as a conversion writes it: opened without being emptied until it is
// known not to be the input, its blocks reserved ahead of the writes where the
// system offers it, written in gathered calls, with a count of the items that
// reached it whole.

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
    // Where write_aligned ends the writes of a regular table: a power of two,
    // 1 once the table is created, set by the conversion whose memory holds
    // what such writes leave (WRITE_ALIGNMENT).
    std::size_t write_alignment;
};

// Items ready to be written: their text, and how many items it holds.
struct FormattedItems {
    const char* text;
    std::size_t size;
    std::int64_t count;
};

// The most blocks of items one write takes.
inline constexpr std::size_t MOST_BLOCKS_A_WRITE = 16;

// Opens name as the table of a conversion of input (or of none, NO_FILE),
// created for its owner if it does not exist and emptied only when it is another
// file than the input; 0, or -1 when it cannot be had.
int create_table(TableFile& table, const char* name, FileHandle input);

// Writes count (at most MOST_BLOCKS_A_WRITE) blocks of items one after the other,
// in one call where the system allows, and counts the items that reach the file
// whole; 0, or -1 when not all of them did, which also sets table.failed.
int write_to_table(TableFile& table, const FormattedItems* blocks, std::size_t count);

// Writes that end on a multiple of this many bytes of a regular file cost the
// file system several per cent less than others: it can then take the data in
// large pages.
inline constexpr std::size_t WRITE_ALIGNMENT = std::size_t{64} * 1024;

// Writes items as write_to_table does, but for the bytes past the last multiple
// of the table's write_alignment, which it leaves in rest, at the end of items,
// for the caller to write at the start of a later call; nothing is left where
// the table is no regular file. 0, or -1 when the write failed.
int write_aligned(TableFile& table, const FormattedItems& items, FormattedItems& rest);

// Gives back the blocks reserved past the end and closes the table; 0, or -1
// when the system reports that written data was lost.
int close_table(const TableFile& table);
