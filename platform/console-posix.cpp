#include "platform/console.h"

#include <cstdarg>
#include <cstdio>

// Through stdio: line-buffered on a terminal, flushed when the program ends.
void console_print(const char* format, ...)  // NOLINT(cert-dcl50-cpp): printf's, checked as printf
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
}

void console_flush()
{
    std::fflush(stdout);
}
