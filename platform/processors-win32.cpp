#include "platform/processors.h"

#include <windows.h>

#include <thread>

unsigned usable_processors()
{
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1)
            ++count;
        return count;
    }
    unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}
