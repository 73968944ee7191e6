#include "platform/dos/int21.h"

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

std::int32_t dos_open(const char* name, std::uint16_t access)
{
    DosRegisters r = {0x716C, access, 0, 0x01, offset_of(name), 0};
    int status = int21(r);
    if (long_names_missing(r)) {
        r = {static_cast<std::uint16_t>(0x3D00 | access), 0, 0, offset_of(name), 0, 0};
        status = int21(r);
    }
    return status == 0 ? r.ax : -1;
}

std::int32_t dos_read(std::uint16_t handle, void* data, std::uint16_t size)
{
    DosRegisters r = {0x3F00, handle, size, offset_of(data), 0, 0};
    return int21(r) == 0 ? r.ax : -1;
}

std::int32_t dos_write(std::uint16_t handle, const void* data, std::uint16_t size)
{
    DosRegisters r = {0x4000, handle, size, offset_of(data), 0, 0};
    if (int21(r) != 0)
        return -1;
    return r.ax;
}

int dos_close(std::uint16_t handle)
{
    DosRegisters r = {0x3E00, handle, 0, 0, 0, 0};
    return int21(r);
}

void dos_exit(std::uint8_t code)
{
    DosRegisters r = {static_cast<std::uint16_t>(0x4C00 | code), 0, 0, 0, 0, 0};
    int21(r);
    __builtin_unreachable();
}
