#pragma once

// The converter: a ZEB number file to a TAB-separated text table.

#include "conversion/data_type.h"
#include "conversion/shape.h"

#include <cstdint>

// Converts the file fic into the table foc with sl columns, reporting on standard
// output what it opened, created and wrote. Expects sl >= 1 and two names that
// differ; refuses to write into the file it reads.
void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl);

// The same in a shape of the caller's: convert_file takes production_shape().
void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl,
                  const Shape& shape);
