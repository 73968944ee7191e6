#include "conversion/items/avx512_supported.h"

#include <cpuid.h>

#include <cstdint>

namespace {

// The instructions the AVX-512 paths use, and the registers' state saved by the
// system: a processor may have the instructions while the system (or a virtual
// machine) keeps the opmask and upper ZMM state off, and then they fault. Every
// processor with these AVX-512 instructions has BMI2, asked all the same.
bool has_avx512_and_its_state()
{
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0)
        return false;
    std::uint32_t state = 0;
    std::uint32_t state_high = 0;
    __asm__("xgetbv" : "=a"(state), "=d"(state_high) : "c"(0));
    // XMM, YMM, the opmask registers, ZMM0-15's upper halves and ZMM16-31.
    constexpr std::uint32_t zmm_state = 0x2 | 0x4 | 0x20 | 0x40 | 0x80;
    if ((state & zmm_state) != zmm_state)
        return false;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0)
        return false;
    constexpr unsigned needed_ebx =
        bit_BMI2 | bit_AVX512F | bit_AVX512DQ | bit_AVX512IFMA | bit_AVX512CD | bit_AVX512BW |
        bit_AVX512VL;
    return (ebx & needed_ebx) == needed_ebx && (ecx & bit_AVX512VBMI) != 0;
}

}  // namespace

bool avx512_supported()
{
    static const bool supported = has_avx512_and_its_state();
    return supported;
}
