#include "platform/console.h"

#include "platform/code_page.h"
#include "platform/console_text.h"
#include "platform/files.h"
#include "platform/utf16.h"

#include <windows.h>

namespace {

// UTF-16 units converted and written at a time; a text may take many rounds.
constexpr std::size_t CHUNK = 512;

// Where the texts go. On a console, WriteConsoleW shows every name as it was
// typed, whatever the code pages. Into a file or a pipe, the text goes in the
// console's code page, the one in which "type" and the batch files of that
// window read it back (text_code_page).
struct Output {
    HANDLE handle;
    bool console;
    UINT code_page;
    wchar_t wide[CHUNK];
    std::size_t units;
};

void write_units(Output& out)
{
    if (out.units == 0)
        return;
    if (out.console) {
        DWORD written = 0;
        WriteConsoleW(out.handle, out.wide, static_cast<DWORD>(out.units), &written, nullptr);
    } else {
        // A character that the code page lacks becomes its default character,
        // a question mark, never a look-alike letter: the name shown must not
        // be taken for the name of another file. Some code pages (UTF-8 among
        // them) refuse the flag, and have no look-alikes to give.
        char bytes[4 * CHUNK];
        int n = WideCharToMultiByte(out.code_page, WC_NO_BEST_FIT_CHARS, out.wide,
                                    static_cast<int>(out.units), bytes, sizeof bytes, nullptr,
                                    nullptr);
        if (n == 0 && GetLastError() == ERROR_INVALID_FLAGS)
            n = WideCharToMultiByte(out.code_page, 0, out.wide, static_cast<int>(out.units), bytes,
                                    sizeof bytes, nullptr, nullptr);
        if (n > 0) {
            const Span span = {bytes, static_cast<std::size_t>(n)};
            write_spans(reinterpret_cast<FileHandle>(out.handle), &span, 1);
        }
    }
    out.units = 0;
}

// Adds UTF-8 text, writing whenever the units fill up: a character that does
// not fit whole goes into the next round.
void add_text(void* context, const char* text, std::size_t length)
{
    Output& out = *static_cast<Output*>(context);
    while (length > 0) {
        std::size_t used = 0;
        out.units +=
            utf16_from_utf8_part(text, length, out.wide + out.units, CHUNK - out.units, used);
        if (used < length)
            write_units(out);
        text += used;
        length -= used;
    }
}

}  // namespace

// Written at once, a call at a time: nothing is held between calls, and a text
// of any length (a refused name of thousands of characters) is written in
// pieces of a fixed size.
void print_on_console(const char* format, const ConsoleArgument* arguments)
{
    Output out;
    out.handle = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    out.console = GetConsoleMode(out.handle, &mode) != 0;
    out.code_page = text_code_page();
    out.units = 0;
    write_console_text({"\r\n", add_text, &out}, format, arguments);
    write_units(out);
}

// Nothing is held: every text was written when it was printed.
void console_flush() {}

bool error_is_terminal()
{
    return is_terminal(reinterpret_cast<FileHandle>(GetStdHandle(STD_ERROR_HANDLE)));
}

// ASCII alone, which every code page holds as it is.
void write_on_error_terminal(const char* text, std::size_t length)
{
    DWORD written = 0;
    WriteConsoleA(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(length), &written,
                  nullptr);
}
