#include "conversion/platform/mapped_input.h"

// Where the converter maps no input (Windows, where a fault on a mapped file
// is caught by structured exception handling alone, and DOS), every input is
// read.

std::int64_t mappable_bytes(FileHandle /*file*/)
{
    return -1;
}

int map_window(FileHandle /*file*/, std::int64_t /*offset*/, std::size_t /*size*/,
               MappedWindow& /*window*/)
{
    return -1;
}

void unmap_window(const MappedWindow& /*window*/) {}

bool holds_bytes_up_to(FileHandle /*file*/, std::int64_t /*end*/)
{
    return false;
}

void begin_reading_in_place() {}

void end_reading_in_place() {}

int read_in_place(const MappedWindow& /*window*/, void (*read)(void* context), void* context)
{
    read(context);
    return 0;
}

int read_on_from(FileHandle /*file*/, std::int64_t /*offset*/)
{
    return -1;
}
