#include "platform/console.h"

#include "platform/dos/int21.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Standard output through INT 21h, handle 1, so that a redirection with ">"
// takes it: every LF goes out as CR LF, and each line is written when it ends.
// The formatter knows the two conversions of the program's texts, %s and %lld.

namespace {

char line[128];
std::size_t used = 0;

void write_line()
{
    if (used > 0)
        dos_write(STANDARD_OUTPUT, line, static_cast<std::uint16_t>(used));
    used = 0;
}

void put_byte(char c)
{
    if (used == sizeof line)
        write_line();
    line[used++] = c;
}

void put(char c)
{
    if (c != '\n') {
        put_byte(c);
        return;
    }
    put_byte('\r');
    put_byte('\n');
    write_line();
}

void put_text(const char* text)
{
    for (; *text != '\0'; ++text)
        put(*text);
}

void put_number(long long value)
{
    auto magnitude = static_cast<unsigned long long>(value);
    if (value < 0) {
        put('-');
        magnitude = 0 - magnitude;
    }
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count > 0)
        put(digits[--count]);
}

}  // namespace

void console_print(const char* format, ...)  // NOLINT(cert-dcl50-cpp): printf's, checked as printf
{
    va_list arguments;
    va_start(arguments, format);
    for (const char* p = format; *p != '\0'; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            put_text(va_arg(arguments, const char*));
            p += 1;
        } else if (p[0] == '%' && p[1] == 'l' && p[2] == 'l' && p[3] == 'd') {
            put_number(va_arg(arguments, long long));
            p += 3;
        } else {
            put(*p);
        }
    }
    va_end(arguments);
}

void console_flush()
{
    write_line();
}
