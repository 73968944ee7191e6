#pragma once

// The conversion of a table's values, spread over the threads its shape asks
// for: pipeline.cpp, or without_threads.cpp for a system without threads, which
// converts on the calling thread alone; the build picks one.

#include "conversion/data_type.h"
#include "platform/files.h"
#include "conversion/shape.h"
#include "conversion/table_writer.h"

#include <cstdint>

// The shape for this machine and the processors this process may run on.
Shape production_shape();

// Converts the values of kind in into table, columns of them a row. 0, or -1 when
// reading failed, once every value read before the failure has been written. A
// failed write ends the run and shows in table.failed.
int convert_values(FileHandle in, TableFile& table, std::int32_t columns, DataType kind,
                   const Shape& shape);
