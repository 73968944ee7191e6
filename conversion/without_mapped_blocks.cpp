#include "conversion/mapped_blocks.h"

// Where the converter maps no input, every value is read: on Windows a fault in
// a mapped file that another program cuts short is caught by structured
// exception handling alone, and DOS maps nothing.
int convert_in_place(ValueReader& /*reader*/, TableFile& /*table*/, std::int32_t /*columns*/,
                     const BlockBuffers& /*buffers*/)
{
    return 0;
}
