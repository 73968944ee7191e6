#pragma once

// The DOS calls, through INT 21h. Every pointer of the program is an offset into
// the one segment that DS and ES both hold, so a name or a buffer is passed as
// the low 16 bits of its address.

#include <cstddef>
#include <cstdint>

struct DosRegisters {
    std::uint16_t ax;
    std::uint16_t bx;
    std::uint16_t cx;
    std::uint16_t dx;
    std::uint16_t si;
    std::uint16_t di;
};

// The error codes the program tells apart.
inline constexpr std::uint16_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint16_t ERROR_PATH_NOT_FOUND = 3;

// A path with its folders, as long names allow it: 260 characters and the NUL.
inline constexpr std::size_t PATH_BYTES = 261;

// Calls DOS with the registers given and leaves them as DOS returned them; 0, or
// -1 when DOS set the carry flag (the error code is then in ax).
int int21(DosRegisters& registers);

// The offset of an object in the program's segment.
inline std::uint16_t offset_of(const void* object)
{
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

// A DOS without long file names answers their calls (71xxh) this way, with the
// carry set or not.
inline bool long_names_missing(const DosRegisters& registers)
{
    return registers.ax == 0x7100;
}

// The standard handles that DOS opens for every program.
inline constexpr std::uint16_t STANDARD_INPUT = 0;
inline constexpr std::uint16_t STANDARD_OUTPUT = 1;
inline constexpr std::uint16_t STANDARD_ERROR = 2;

// How a file is opened.
inline constexpr std::uint16_t READ_ONLY = 0;
inline constexpr std::uint16_t WRITE_ONLY = 1;

// Opens an existing file (function 716Ch where the DOS has long file names,
// else 3Dh); its handle, or -1.
std::int32_t dos_open(const char* name, std::uint16_t access);

// Reads up to size bytes from a handle (function 3Fh); the count read, 0 at
// the end of the file, or -1.
std::int32_t dos_read(std::uint16_t handle, void* data, std::uint16_t size);

// Writes size bytes to a handle (function 40h); the count written, or -1.
std::int32_t dos_write(std::uint16_t handle, const void* data, std::uint16_t size);

// Closes a handle (function 3Eh); 0, or -1.
int dos_close(std::uint16_t handle);

// Ends the program with the exit code (function 4Ch).
[[noreturn]] void dos_exit(std::uint8_t code);
