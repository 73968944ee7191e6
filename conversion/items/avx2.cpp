#include "conversion/items/avx2.h"

bool avx2_supported()
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
