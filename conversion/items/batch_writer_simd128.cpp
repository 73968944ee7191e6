// For WebAssembly with SIMD128: the doubles two at a time; the longs take the
// portable path of the block formatter.

#include "conversion/items/batch_writer.h"
#include "conversion/items/double_items_simd128.h"

namespace {

constexpr std::size_t DOUBLE_BATCH_BYTES = 16;

}  // namespace

char* write_double_batches(char* out, const unsigned char*& from, const unsigned char* to,
                           std::int32_t columns, std::int32_t& column)
{
    const std::size_t batches = static_cast<std::size_t>(to - from) / DOUBLE_BATCH_BYTES;
    out = write_double_items_simd128(out, from, batches, columns, column);
    from += batches * DOUBLE_BATCH_BYTES;
    return out;
}

char* write_long_batches(char* out, const unsigned char*& /*from*/, const unsigned char* /*to*/,
                         std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}
