#include "conversion/platform/mapped_input.h"

// Where the converter maps no input (Windows, where a fault on a mapped file
// is caught by structured exception handling alone, and DOS), every input is
// read.

std::int64_t mappable_bytes(FileHandle)
{
    return -1;
}

int map_window(FileHandle, std::int64_t, std::size_t, MappedWindow&)
{
    return -1;
}

void unmap_window(const MappedWindow&) {}

bool holds_bytes_up_to(FileHandle, std::int64_t)
{
    return false;
}

void begin_reading_in_place() {}

void end_reading_in_place() {}

int read_in_place(const MappedWindow&, void (*read)(void* context), void* context)
{
    read(context);
    return 0;
}

int read_on_from(FileHandle, std::int64_t)
{
    return -1;
}
