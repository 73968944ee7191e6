#include "platform/console.h"

#include "platform/console_text.h"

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
