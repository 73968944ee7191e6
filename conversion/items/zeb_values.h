#pragma once

// The values of a ZEB file, little-endian whatever the processor's own order.

#include <bit>
#include <cstddef>
#include <cstdint>

// Assembled byte by byte, which compilers turn into one plain load.
template <typename T>
T load_little_endian(const unsigned char* bytes)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof value; ++i)
        value |= static_cast<T>(bytes[i]) << (8 * i);
    return value;
}

inline double load_double(const unsigned char* bytes)
{
    return std::bit_cast<double>(load_little_endian<std::uint64_t>(bytes));
}

inline std::int32_t load_long(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(load_little_endian<std::uint32_t>(bytes));
}
