#include "platform/clock.h"

#include <ctime>

// The monotonic clock, which a change of the time of day does not move; read
// without a system call where the C library has it mapped.
std::int64_t clock_milliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
