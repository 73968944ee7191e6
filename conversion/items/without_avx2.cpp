// Where the AVX2 paths are not built, the portable ones take every value.

#include "conversion/items/double_items_avx2.h"
#include "conversion/items/long_items_avx2.h"

bool avx2_supported()
{
    return false;
}

char* write_double_items_avx2(char* out, const unsigned char*, std::size_t, std::int32_t,
                              std::int32_t&)
{
    return out;
}

char* write_long_items_avx2(char* out, const unsigned char*, std::size_t, std::int32_t,
                            std::int32_t&)
{
    return out;
}
