#include "platform/console.h"

#include "platform/console_text.h"
#include "platform/dos/int21.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>

// Standard output through INT 21h, handle 1, so that a redirection with ">"
// takes it: every LF goes out as CR LF, and each line is written when it ends.

namespace {

char line[128];
std::size_t used = 0;

void write_line()
{
    if (used > 0)
        dos_write(STANDARD_OUTPUT, line, static_cast<std::uint16_t>(used));
    used = 0;
}

// A piece that ends in LF ends a line: the line end is a piece of its own.
void write_to_line(void* /*context*/, const char* text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (used == sizeof line)
            write_line();
        line[used++] = text[i];
    }
    if (length > 0 && text[length - 1] == '\n')
        write_line();
}

}  // namespace

void print_on_console(const char* format, const ConsoleArgument* arguments)
{
    write_console_text({"\r\n", write_to_line, nullptr}, format, arguments);
}

void console_flush()
{
    write_line();
}

// DOS leaves the standard error on the console unless a program has
// redirected it.
bool error_is_terminal()
{
    return is_terminal(STANDARD_ERROR);
}

void write_on_error_terminal(const char* text, std::size_t length)
{
    dos_write(STANDARD_ERROR, text, static_cast<std::uint16_t>(length));
}
