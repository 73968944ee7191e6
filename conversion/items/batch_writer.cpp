#include "conversion/items/batch_writer.h"

#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"

namespace {

// The AVX2 paths take 32 bytes per pass: four doubles, or eight 32-bit integers;
// the AVX-512 paths 64: eight doubles, or sixteen 32-bit integers.
constexpr std::size_t AVX2_BATCH_BYTES = 32;
constexpr std::size_t AVX512_BATCH_BYTES = 64;

char* write_whole_batches(BatchWriter write, std::size_t batch_bytes, char* out,
                          const unsigned char*& from, const unsigned char* to,
                          std::int32_t columns, std::int32_t& column)
{
    const std::size_t batches = static_cast<std::size_t>(to - from) / batch_bytes;
    out = write(out, from, batches, columns, column);
    from += batches * batch_bytes;
    return out;
}

// The fastest path this processor has takes all the whole batches it can; the
// AVX2 path after the AVX-512 one takes those of the rest.
char* write_batches(BatchWriter avx512_write, BatchWriter avx2_write, char* out,
                    const unsigned char*& from, const unsigned char* to, std::int32_t columns,
                    std::int32_t& column)
{
    if (avx512_supported())
        out = write_whole_batches(avx512_write, AVX512_BATCH_BYTES, out, from, to, columns, column);
    if (avx2_supported())
        out = write_whole_batches(avx2_write, AVX2_BATCH_BYTES, out, from, to, columns, column);
    return out;
}

}  // namespace

char* write_double_batches(char* out, const unsigned char*& from, const unsigned char* to,
                           std::int32_t columns, std::int32_t& column)
{
    return write_batches(write_double_items_avx512, write_double_items_avx2, out, from, to,
                         columns, column);
}

char* write_long_batches(char* out, const unsigned char*& from, const unsigned char* to,
                         std::int32_t columns, std::int32_t& column)
{
    return write_batches(write_long_items_avx512, write_long_items_avx2, out, from, to, columns,
                         column);
}
