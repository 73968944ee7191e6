// Where the AVX2 and AVX-512 paths are not built, the portable ones take every
// value.

#include "conversion/items/avx2_supported.h"
#include "conversion/items/avx512_supported.h"
#include "conversion/items/batch_writer.h"
#include "conversion/items/double_items_avx2.h"
#include "conversion/items/double_items_avx512.h"
#include "conversion/items/long_items_avx2.h"
#include "conversion/items/long_items_avx512.h"

bool avx2_supported()
{
    return false;
}

bool avx512_supported()
{
    return false;
}

char* write_double_items_avx2(char* out, const unsigned char* /*from*/, std::size_t /*batches*/,
                              std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}

char* write_long_items_avx2(char* out, const unsigned char* /*from*/, std::size_t /*batches*/,
                            std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}

char* write_double_items_avx512(char* out, const unsigned char* /*from*/, std::size_t /*batches*/,
                                std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}

char* write_long_items_avx512(char* out, const unsigned char* /*from*/, std::size_t /*batches*/,
                              std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}

char* write_double_batches(char* out, const unsigned char*& /*from*/, const unsigned char* /*to*/,
                           std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}

char* write_long_batches(char* out, const unsigned char*& /*from*/, const unsigned char* /*to*/,
                         std::int32_t /*columns*/, std::int32_t& /*column*/)
{
    return out;
}
