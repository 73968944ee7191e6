#pragma once

// A regular file converted on one thread where its values lie, in windows of a
// mapping, instead of copied into a buffer first: in_place.cpp where the system
// maps files (POSIX), or without_in_place.cpp (Windows, DOS), where every input
// is read. The build picks one.

#include "conversion/one_thread.h"
#include "conversion/table_writer.h"
#include "conversion/value_reader.h"

#include <cstdint>

// Converts the whole values that reader's input holds now, where it is a
// regular file read from its start, into table, columns items a row, for as long
// as the mapping can be had and the file is not cut shorter. reader.values_read
// counts the values converted, and the file is left at the first value after
// them, for the rest to be read from there. 0, or -1 when it cannot be moved
// there; a failed write ends the run and shows in table.failed. Where
// buffers.output_bytes holds WRITE_ALIGNMENT more than a block needs, the
// table's writes end on multiples of it.
int convert_in_place(ValueReader& reader, TableFile& table, std::int32_t columns,
                     const BlockBuffers& buffers);
