#pragma once

// The text of a printed format, as every system's console writes it: the
// format's own bytes, its texts and numbers, and the console's line end for
// every LF, handed in pieces to the console's sink.

#include "platform/console.h"

#include <cstddef>

struct ConsoleSink {
    const char* line_end;  // what every LF becomes: "\n", or "\r\n"
    // Takes the next length bytes of the text, which hold no LF but in line_end.
    void (*write)(void* context, const char* text, std::size_t length);
    void* context;
};

// Writes format, as console_print has checked it, with its arguments through
// sink: %s as the text, %lld as its decimal digits with a leading minus sign
// when it is negative.
void write_console_text(const ConsoleSink& sink, const char* format,
                        const ConsoleArgument* arguments);
