/*
 * Fills the caller's block behind the bytes carried from the last call and reports whole values
 * only, so one reader must serve successive calls in order.
 */
#include "conversion/value_reader.h"

#include <cstring>

InputEnd read_values(ValueReader& reader, unsigned char* block, std::size_t block_bytes,
                     ValueBlock& got)
{
    const std::size_t size = value_size(reader.kind);
    std::memcpy(block, reader.carry, reader.carried);
    std::size_t have = reader.carried;
    InputEnd end = InputEnd::NOT_YET;
    while (have < block_bytes) {
        const std::size_t asked = block_bytes - have;
        const std::int64_t n = read_some(reader.file, block + have, asked);
        if (n <= 0) {
            // Whole values that came before the end or the failure are still handed over in got.
            end = n == 0 ? InputEnd::END : InputEnd::FAILED;
            break;
        }
        have += static_cast<std::size_t>(n);
        if (static_cast<std::size_t>(n) < asked && have >= size)
            break;
    }
    // With 8-byte values, 20 bytes make two values and carry 4.
    const std::size_t whole = have - have % size;
    reader.carried = have - whole;
    std::memcpy(reader.carry, block + whole, reader.carried);
    got = {reader.values_read, whole / size};
    reader.values_read += static_cast<std::int64_t>(got.values);
    return end;
}
