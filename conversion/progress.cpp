#include "conversion/progress.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/console_text.h"

#include <algorithm>

namespace {

// The first line after a second, so that short runs show none; then a few a
// second, which the eye follows and which cost the run nothing.
constexpr std::int64_t FIRST_LINE_MS = 1000;
constexpr std::int64_t LINE_EVERY_MS = 250;

// A quantity of bytes in the unit that gives it four digits or fewer, of
// 1000 bytes and their powers.
struct Amount {
    long long number;
    const char* unit;
};

Amount amount_of(std::int64_t bytes)
{
    if (bytes < 10000000)
        return {bytes / 1000, "kB"};
    if (bytes < 10000000000)
        return {bytes / 1000000, "MB"};
    return {bytes / 1000000000, "GB"};
}

struct Line {
    char* text;
    std::size_t size;
};

void add_to_line(void* context, const char* text, std::size_t length)
{
    Line& line = *static_cast<Line*>(context);
    length = std::min(length, PROGRESS_TEXT_BYTES - line.size);
    std::copy(text, text + length, line.text + line.size);
    line.size += length;
}

// The line's texts, through the console's formatter and its check of a
// format against its arguments.
template <typename... Arguments>
std::size_t format_line(char (&text)[PROGRESS_TEXT_BYTES],
                        std::type_identity_t<ConsoleFormat<Arguments...>> format,
                        Arguments... arguments)
{
    const ConsoleArgument list[] = {console_argument(arguments)..., {nullptr, 0}};
    Line line = {text, 0};
    write_console_text({"\n", add_to_line, &line}, format.text, list);
    return line.size;
}

}  // namespace

Progress start_progress(FileHandle in, FileHandle table, DataType kind)
{
    if (!error_is_terminal() || is_terminal(in) || is_terminal(table))
        return NO_PROGRESS;
    const std::int64_t now = clock_milliseconds();
    return {true, static_cast<std::int64_t>(value_size(kind)), file_size(in), now,
            now + FIRST_LINE_MS, 0};
}

void show_progress(Progress& progress, std::int64_t items)
{
    if (!progress.on)
        return;
    const std::int64_t now = clock_milliseconds();
    if (now < progress.next || !error_is_terminal())
        return;
    progress.next = now + LINE_EVERY_MS;
    // A CR, the text, and spaces over what is left of a longer line before.
    char line[PROGRESS_TEXT_BYTES * 2 + 1];
    line[0] = '\r';
    char text[PROGRESS_TEXT_BYTES];
    const std::size_t size =
        progress_text(text, items * progress.value_bytes, progress.total, now - progress.started);
    std::copy(text, text + size, line + 1);
    const std::size_t padded = std::max(size, progress.shown);
    std::fill(line + 1 + size, line + 1 + padded, ' ');
    write_on_error_terminal(line, 1 + padded);
    progress.shown = size;
}

void end_progress(Progress& progress)
{
    if (progress.shown == 0)
        return;
    char line[PROGRESS_TEXT_BYTES + 2];
    line[0] = '\r';
    std::fill(line + 1, line + 1 + progress.shown, ' ');
    line[1 + progress.shown] = '\r';
    write_on_error_terminal(line, progress.shown + 2);
    progress.shown = 0;
}

std::size_t progress_text(char (&text)[PROGRESS_TEXT_BYTES], std::int64_t done, std::int64_t total,
                          std::int64_t milliseconds)
{
    const Amount rate = amount_of(done * 1000 / milliseconds);
    if (total < 0) {
        const Amount read = amount_of(done);
        return format_line(text, "Zpracovano %lld %s, %lld %s/s", read.number, read.unit,
                           rate.number, rate.unit);
    }
    // A file that grew while it was read has more than its size to give.
    const long long per_cent = total == 0 ? 100 : std::min<std::int64_t>(done * 100 / total, 100);
    const Amount whole = amount_of(total);
    return format_line(text, "Zpracovano %lld %s z %lld %s, %lld %s/s", per_cent, "%", whole.number,
                       whole.unit, rate.number, rate.unit);
}
