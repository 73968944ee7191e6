#include "platform/console.h"

#include "platform/console_text.h"

#include <unistd.h>

// Straight to the host's standard output, piece by piece: the host holds the
// text, so nothing is held here and nothing needs to be flushed.

namespace {

void write_to_host(void* /*context*/, const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = write(STDOUT_FILENO, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<std::size_t>(n);
    }
}

}  // namespace

void print_on_console(const char* format, const ConsoleArgument* arguments)
{
    write_console_text({"\n", write_to_host, nullptr}, format, arguments);
}

void console_flush() {}

// The web page shows a conversion's progress with a bar of its own: no line
// of it here.
bool error_is_terminal()
{
    return false;
}

void write_on_error_terminal(const char* /*text*/, std::size_t /*length*/) {}
