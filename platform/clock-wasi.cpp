#include "platform/clock.h"

// The web page's host of the program gives it no clock, and the page shows a
// conversion's progress with a bar of its own: no line of progress is shown
// here (console-wasi.cpp), and nothing reads this clock, which stands still.
std::int64_t clock_milliseconds()
{
    return 0;
}
