#include "platform/console_text.h"

#include <cstring>

namespace {

// Writes text[0, length), every LF as the line end.
void write_lines(const ConsoleSink& sink, const char* text, std::size_t length)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != '\n')
            continue;
        if (i > start)
            sink.write(sink.context, text + start, i - start);
        sink.write(sink.context, sink.line_end, std::strlen(sink.line_end));
        start = i + 1;
    }
    if (length > start)
        sink.write(sink.context, text + start, length - start);
}

void write_number(const ConsoleSink& sink, long long value)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    auto magnitude = static_cast<unsigned long long>(value);
    if (value < 0)
        magnitude = 0 - magnitude;
    char digits[24];
    char* start = digits + sizeof digits;
    do {
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *--start = '-';
    sink.write(sink.context, start, static_cast<std::size_t>(digits + sizeof digits - start));
}

}  // namespace

void write_console_text(const ConsoleSink& sink, const char* format,
                        const ConsoleArgument* arguments)
{
    const char* run = format;  // the format's bytes since the last conversion
    const char* p = format;
    for (; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        write_lines(sink, run, static_cast<std::size_t>(p - run));
        if (p[1] == 's') {
            write_lines(sink, arguments->text, std::strlen(arguments->text));
            p += 1;
        } else {
            write_number(sink, arguments->number);
            p += 3;
        }
        ++arguments;
        run = p + 1;
    }
    write_lines(sink, run, static_cast<std::size_t>(p - run));
}
