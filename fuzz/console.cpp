/*
 * Redirects standard output to a memory file and hands back its text, emptying the file each time.
 * start_console_capture must come first, since take_console_output reads through the descriptor
 * kept in console.
 */
#include "fuzz/console.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

int console = -1;

}  // namespace

void start_console_capture()
{
    if (console >= 0)
        return;
    console = memfd_create("console", MFD_CLOEXEC);
    // Text buffered before the switch still goes to the old output.
    std::fflush(stdout);
    if (console < 0 || dup2(console, STDOUT_FILENO) < 0)
        fail("cannot capture standard output", "");
}

std::string take_console_output()
{
    std::fflush(stdout);
    std::string text;
    char chunk[4096];
    off_t at = 0;
    ssize_t n;
    // pread keeps its own offset, so reading does not move the position that standard output
    // shares with console.
    while ((n = pread(console, chunk, sizeof chunk, at)) > 0) {
        text.append(chunk, static_cast<std::size_t>(n));
        at += n;
    }
    // Restart at the beginning, for the next input.
    if (ftruncate(console, 0) != 0 || lseek(STDOUT_FILENO, 0, SEEK_SET) != 0)
        fail("cannot reset the captured output", "");
    return text;
}

void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "\n%s\n%s\n", what, detail.c_str());
    std::abort();
}
