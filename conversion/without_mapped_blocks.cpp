#include "conversion/mapped_blocks.h"

// Where the platform maps no file, every value is read: on Windows a fault in
// a mapped file that another program cuts short is caught by structured
// exception handling alone, and DOS maps nothing.

MappedBlocks map_blocks(const ValueReader& /*reader*/)
{
    return {false, 0, {nullptr, 0}, 0};
}

char* format_mapped_block(MappedBlocks& /*blocks*/, ValueReader& /*reader*/,
                          std::int32_t /*columns*/, std::size_t /*most_values*/, char* /*output*/,
                          ValueBlock& /*block*/)
{
    return nullptr;
}

void close_mapped_blocks(MappedBlocks& /*blocks*/) {}
