#pragma once

// The kinds of value a ZEB file holds, and their sizes in the file.

#include <cstddef>
#include <cstdint>

// The kind of every value in a ZEB file, both little-endian.
enum DataType : std::int32_t {
    Double = 0,  // IEEE-754 binary64
    Long = 1,    // two's-complement signed 32-bit integer
};

// The largest value's size: the most bytes a value may have split between reads.
inline constexpr std::size_t MAX_VALUE_SIZE = 8;

constexpr std::size_t value_size(DataType kind)
{
    return kind == Double ? 8 : 4;
}
