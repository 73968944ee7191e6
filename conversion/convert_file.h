#pragma once

// The converter: a ZEB number file to a TAB-separated text table.

#include "conversion/data_type.h"

#include <cstddef>
#include <cstdint>

// How a conversion's work is cut up: the input in blocks of bytes (at least 8; a
// value may span two), shared by threads; with one the calling thread does all
// the work. Every shape writes the same table.
struct Blocks {
    std::size_t bytes;
    unsigned threads;
};

// Converts the file fic into the table foc with sl columns, reporting on standard
// output what it opened, created and wrote. Expects sl >= 1 and two names that
// differ; refuses to write into the file it reads.
void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl);

// The same in a shape of the caller's: convert_file takes production_blocks().
void convert_file(const char* fic, const char* foc, std::int32_t sl, DataType typl,
                  const Blocks& blocks);
