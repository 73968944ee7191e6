#pragma once

// The input read in place, from windows of a mapping of the file, instead of
// copied into a buffer. Only the POSIX systems map files
// (mapped_input-posix.cpp); elsewhere the converter reads every value
// (conversion/mapped_blocks.h).

#include "platform/files.h"

#include <cstddef>
#include <cstdint>

// Window offsets are multiples of this, which is a multiple of every page size.
inline constexpr std::size_t WINDOW_ALIGNMENT = std::size_t{1} << 20;

// Bytes of a file mapped into memory.
struct MappedWindow {
    const unsigned char* data;
    std::size_t size;
};

// The bytes of file that windows may map: its size now, where it is a regular
// file that the system maps and that is read from its start; -1 where it is to
// be read instead.
std::int64_t mappable_bytes(FileHandle file);

// Maps size bytes of file from offset (a multiple of WINDOW_ALIGNMENT); 0, or
// -1 when that cannot be had.
int map_window(FileHandle file, std::int64_t offset, std::size_t size, MappedWindow& window);

void unmap_window(const MappedWindow& window);

// Whether file still holds bytes up to end: a window shows zeros past the end
// of a file that has been cut short since it was mapped.
bool holds_bytes_up_to(FileHandle file, std::int64_t end);

// A file cut short by another process, or a disk that fails, makes reading the
// bytes of a window a fault that would end the program. Between
// begin_reading_in_place and end_reading_in_place, on the calling thread, such a
// fault inside read_in_place ends only that call: read_in_place calls
// read(context), which reads from window, and returns 0, or -1 when the reading
// was cut short by a fault, what it wrote meanwhile being of no use. read must
// leave nothing behind that needs cleaning up.
void begin_reading_in_place();
void end_reading_in_place();
int read_in_place(const MappedWindow& window, void (*read)(void* context), void* context);
