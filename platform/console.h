#pragma once

// Every text that the program prints on the console goes through here. The
// texts use two conversions alone, which one formatter (console_text.h) writes
// alike on every system, DOS included, where there is no C library:
//   %s    a text
//   %lld  a long long: every number, counts, settings and sizes alike
// A format with another conversion, or whose arguments are not of the kinds
// its conversions take, does not compile. Every line ends in a bare LF, which
// the console turns into its own line end.

#include <cstddef>
#include <type_traits>

// An argument of a printed text: a text for %s, a number for %lld.
struct ConsoleArgument {
    const char* text;
    long long number;
};

constexpr ConsoleArgument console_argument(const char* text)
{
    return {text, 0};
}

constexpr ConsoleArgument console_argument(long long number)
{
    return {nullptr, number};
}

// Where the check of a format finds fault, it calls this function, which no
// constant evaluation may call: the compiler then names it in its error.
void format_has_a_conversion_other_than_s_and_lld_or_arguments_that_do_not_match_it();

// A format whose conversions are checked, as it is compiled, against the kinds
// of the arguments that follow it.
template <typename... Arguments>
struct ConsoleFormat {
    // Implicit, so that a call gives the format as a plain string literal.
    // cppcheck-suppress noExplicitConstructor
    consteval ConsoleFormat(const char* format)
        : text(format)
    {
        constexpr bool texts[] = {std::is_convertible_v<Arguments, const char*>..., false};
        constexpr bool numbers[] = {std::is_same_v<Arguments, long long>..., false};
        std::size_t next = 0;
        for (const char* p = format; *p != '\0'; ++p) {
            if (*p != '%')
                continue;
            if (p[1] == 's' && texts[next]) {
                p += 1;
            } else if (p[1] == 'l' && p[2] == 'l' && p[3] == 'd' && numbers[next]) {
                p += 3;
            } else {
                format_has_a_conversion_other_than_s_and_lld_or_arguments_that_do_not_match_it();
            }
            ++next;
        }
        if (next != sizeof...(Arguments))
            format_has_a_conversion_other_than_s_and_lld_or_arguments_that_do_not_match_it();
    }

    const char* text;
};

// Prints format with the arguments of its conversions, which an argument of
// neither kind follows. Each system's console has its own (console-posix.cpp,
// console-win32.cpp, console-dos.cpp, console-wasi.cpp).
void print_on_console(const char* format, const ConsoleArgument* arguments);

// Prints the format with its arguments, as printf does.
template <typename... Arguments>
void console_print(std::type_identity_t<ConsoleFormat<Arguments...>> format,
                   Arguments... arguments)
{
    const ConsoleArgument list[] = {console_argument(arguments)..., {nullptr, 0}};
    print_on_console(format.text, list);
}

// The standard error is for a line that shows how far a long conversion has
// come, and for nothing else: it is written only where it is a terminal.
// Whether it is one that this process may write on now (on POSIX systems, a
// terminal of which the process is in the foreground: a conversion run with
// "&" draws nothing over the shell's prompt).
bool error_is_terminal();

// Writes text, plain ASCII without a LF, on the standard error as it is: a CR
// in it takes the terminal's cursor back to the start of the line.
void write_on_error_terminal(const char* text, std::size_t length);

// Hands everything printed so far to the console, as the conversion does
// before it writes a table that may be the console too. What is still held
// when the program ends reaches the console all the same.
void console_flush();
