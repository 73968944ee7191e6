#include "conversion/platform/dos/int21.h"

int int21(DosRegisters& registers)
{
    bool carry = false;
    // DOS keeps BP, the segment registers and the upper halves of the 32-bit
    // registers; everything it may change is an operand here. A DOS that does
    // not know a function returns the flags as they were: the carry is set
    // first, so that such a call fails.
    __asm__ volatile("stc\n\tint $0x21"
                     : "=@ccc"(carry), "+a"(registers.ax), "+b"(registers.bx),
                       "+c"(registers.cx), "+d"(registers.dx), "+S"(registers.si),
                       "+D"(registers.di)
                     :
                     : "memory");
    return carry ? -1 : 0;
}

std::int32_t dos_write(std::uint16_t handle, const void* data, std::uint16_t size)
{
    DosRegisters r = {0x4000, handle, size, offset_of(data), 0, 0};
    if (int21(r) != 0)
        return -1;
    return r.ax;
}

void dos_exit(std::uint8_t code)
{
    DosRegisters r = {static_cast<std::uint16_t>(0x4C00 | code), 0, 0, 0, 0, 0};
    int21(r);
    __builtin_unreachable();
}
