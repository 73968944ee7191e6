#include "platform/console.h"

#include "platform/console_text.h"
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

// Through stdio: line-buffered on a terminal, flushed when the program ends.

namespace {

void write_to_stdout(void* /*context*/, const char* text, std::size_t length)
{
    std::fwrite(text, 1, length, stdout);
}

}  // namespace

void print_on_console(const char* format, const ConsoleArgument* arguments)
{
    write_console_text({"\n", write_to_stdout, nullptr}, format, arguments);
}

void console_flush()
{
    std::fflush(stdout);
}

bool error_is_terminal()
{
    return is_terminal(STDERR_FILENO) && tcgetpgrp(STDERR_FILENO) == getpgrp();
}

// A terminal that has hung up or cannot take the text loses it: nothing else
// depends on it.
void write_on_error_terminal(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(STDERR_FILENO, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}
