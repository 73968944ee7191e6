#pragma once

// The names of Linux's devices that scripts use: the null device and the
// standard streams. Windows and DOS take them for their own devices
// (files-win32.cpp, files-dos.cpp), so that the commands of the manual run on
// every system; on POSIX systems they are files like any other.

#include <cstring>

enum class DeviceName { NONE, NULL_DEVICE, STANDARD_INPUT, STANDARD_OUTPUT, STANDARD_ERROR };

// The device that name names; NONE for any other name.
inline DeviceName device_named(const char* name)
{
    struct Entry {
        const char* name;
        DeviceName device;
    };
    static constexpr Entry devices[] = {
        {"/dev/null", DeviceName::NULL_DEVICE},
        {"/dev/stdin", DeviceName::STANDARD_INPUT},
        {"/dev/stdout", DeviceName::STANDARD_OUTPUT},
        {"/dev/stderr", DeviceName::STANDARD_ERROR},
    };
    for (const Entry& entry : devices) {
        if (std::strcmp(name, entry.name) == 0)
            return entry.device;
    }
    return DeviceName::NONE;
}
