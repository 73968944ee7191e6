#include "platform/clock.h"

#include <windows.h>

// The time since the system started, which a change of the time of day does
// not move.
std::int64_t clock_milliseconds()
{
    return static_cast<std::int64_t>(GetTickCount64());
}
