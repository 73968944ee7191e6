#pragma once

// The conversion of a table's values in a shape: by the pipeline of threads
// that the shape asks for (pipeline.cpp), or, for a system without threads, on
// the calling thread alone whatever the shape (without_threads.cpp). The build
// picks one.

#include "conversion/data_type.h"
#include "conversion/shape.h"
#include "conversion/table_writer.h"
#include "platform/files.h"

#include <cstdint>

// The shape for this machine and the processors this process may run on.
Shape production_shape();

// Converts the values of kind in into table, in rows of columns values. 0, or
// -1 when reading failed, once every value read before the failure has been
// written. A failed write ends the run and shows in table.failed.
int convert_values(FileHandle in, TableFile& table, std::int32_t columns, DataType kind,
                   const Shape& shape);
