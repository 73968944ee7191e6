#include "conversion/items/batch_writer.h"

#include "conversion/items/avx2_supported.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/long_items_avx2.h"

namespace {

// Both AVX2 paths take 32 bytes a pass: four doubles, or eight 32-bit integers.
constexpr std::size_t AVX2_BATCH_BYTES = 32;

char* write_avx2_batches(BatchWriter write, char* out, const unsigned char*& from,
                         const unsigned char* to, std::int32_t columns, std::int32_t& column)
{
    if (!avx2_supported())
        return out;
    const std::size_t batches = static_cast<std::size_t>(to - from) / AVX2_BATCH_BYTES;
    out = write(out, from, batches, columns, column);
    from += batches * AVX2_BATCH_BYTES;
    return out;
}

}  // namespace

char* write_double_batches(char* out, const unsigned char*& from, const unsigned char* to,
                           std::int32_t columns, std::int32_t& column)
{
    return write_avx2_batches(write_double_items_avx2, out, from, to, columns, column);
}

char* write_long_batches(char* out, const unsigned char*& from, const unsigned char* to,
                         std::int32_t columns, std::int32_t& column)
{
    return write_avx2_batches(write_long_items_avx2, out, from, to, columns, column);
}
