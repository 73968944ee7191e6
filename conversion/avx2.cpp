/*
 * Asks the processor for AVX2 at run time; non-x86 builds answer no.
 */
#include "conversion/avx2.h"

bool avx2_supported()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}
