#pragma once

// A clock for what a long run shows while it runs. Each system has its own
// source file (clock-posix.cpp, clock-win32.cpp, clock-dos.cpp,
// clock-wasi.cpp), and the build picks one.

#include <cstdint>

// Milliseconds since a moment of the system's choosing, never going back
// during a run; as fine as the system's clock, which may be as coarse as a
// BIOS tick of 55 ms.
std::int64_t clock_milliseconds();
