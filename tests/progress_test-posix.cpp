// The line of progress of a long run, on a standard error that is a terminal
// (a pseudo-terminal here): how much of the input is converted, and how fast,
// rewritten in place and erased before the summary. Runs of more than a second
// come from inputs that trickle in, or from tables read slowly. The standard
// output is the same, byte for byte, whatever the standard error is, and a
// standard error that is no terminal gets nothing.

#include "tests/posix_support.h"
#include "tests/screens.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A pseudo-terminal in raw mode, which shows every byte as it was written.
struct Terminal {
    int master;
    int slave;
};

Terminal open_terminal()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        std::abort();
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode = {};
    if (slave < 0 || tcgetattr(slave, &mode) != 0)
        std::abort();
    cfmakeraw(&mode);
    tcsetattr(slave, TCSANOW, &mode);
    return {master, slave};
}

// What the terminal shows until no process has its slave open any more (Linux
// then reads it as an error).
std::string read_terminal(int master)
{
    std::string shown;
    char chunk[4096];
    for (ssize_t n; (n = read(master, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, static_cast<std::size_t>(n));
    return shown;
}

// What a run shows: its standard output and its standard error.
struct Shown {
    std::string out;
    std::string err;
    int status;
};

// Where a run's standard error goes.
enum class ErrorTo { TERMINAL, TERMINAL_IN_THE_BACKGROUND, PIPE };

// Runs quirven with args in dir, its standard error on a terminal or on a
// pipe, while side() feeds its input or reads its table.
Shown run_with(const std::vector<std::string>& args, const std::string& dir, ErrorTo error_to,
               const std::function<void()>& side)
{
    const bool on_terminal = error_to != ErrorTo::PIPE;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        std::abort();
    Terminal terminal = {-1, -1};
    pid_t pid = -1;
    if (on_terminal) {
        terminal = open_terminal();
        pid = start_quirven_on_terminal(args, dir, out[1], terminal.slave,
                                        error_to == ErrorTo::TERMINAL_IN_THE_BACKGROUND);
        close(terminal.slave);
    } else {
        pid = start_quirven(args, dir, out[1], err[1]);
    }
    close(out[1]);
    close(err[1]);
    Shown shown;
    std::thread error([&] {
        shown.err = on_terminal ? read_terminal(terminal.master) : read_all(err[0]);
    });
    std::thread beside(side);
    shown.out = read_all(out[0]);
    beside.join();
    error.join();
    shown.status = wait_for_exit(pid);
    close(out[0]);
    close(err[0]);
    if (on_terminal)
        close(terminal.master);
    return shown;
}

// The lines of a terminal's bytes, each after its CR, and whether they end
// with the last one erased: a CR, as many spaces as it had, and a CR.
struct Lines {
    std::vector<std::string> texts;
    bool erased;
};

Lines lines_of(const std::string& shown)
{
    Lines lines = {{}, false};
    std::size_t at = 0;
    while (at < shown.size() && shown[at] == '\r') {
        const std::size_t end = std::min(shown.find('\r', at + 1), shown.size());
        std::string text = shown.substr(at + 1, end - at - 1);
        at = end;
        // What pads it over a longer line before it.
        const std::size_t spaces = text.size() - (text.find_last_not_of(' ') + 1);
        if (text.size() == spaces) {
            lines.erased = at + 1 == shown.size() && !lines.texts.empty() &&
                           spaces == lines.texts.back().size();
            return lines;
        }
        text.resize(text.size() - spaces);
        lines.texts.push_back(text);
    }
    return lines;
}

// What a line says: the bytes of the input done where the size of the whole is
// not known, else the per cent done of the whole (each -1 where the line does
// not tell it); false for a text that is not a line of progress.
struct LineSays {
    double bytes;
    long per_cent;
    long total;
};

bool read_line(const std::string& text, LineSays& progress)
{
    static const std::regex unknown("Zpracovano ([0-9]+) (kB|MB|GB), [1-9][0-9]* (kB|MB|GB)/s");
    static const std::regex known("Zpracovano ([0-9]+) % z ([0-9]+) (kB|MB|GB), [1-9][0-9]* (kB|MB|GB)/s");
    const auto in_bytes = [](const std::string& number, const std::string& unit) {
        return std::stod(number) * (unit == "kB" ? 1e3 : unit == "MB" ? 1e6 : 1e9);
    };
    std::smatch match;
    if (std::regex_match(text, match, unknown)) {
        progress = {in_bytes(match[1], match[2]), -1, -1};
        return true;
    }
    if (std::regex_match(text, match, known)) {
        progress = {-1, std::stol(match[1]), static_cast<long>(in_bytes(match[2], match[3]) / 1000)};
        return progress.per_cent <= 100;
    }
    return false;
}

// Lines of progress that go forward, the last erased: total kB where the
// input's size is known, -1 where the lines tell bytes instead, of which there
// are at most most_bytes.
void expect_progress(const std::string& shown, long total, double most_bytes)
{
    const Lines lines = lines_of(shown);
    EXPECT_FALSE(lines.texts.empty()) << shown;
    EXPECT_TRUE(lines.erased) << shown;
    LineSays last = {-1, -1, -1};
    for (const std::string& text : lines.texts) {
        LineSays now;
        ASSERT_TRUE(read_line(text, now)) << text;
        EXPECT_EQ(now.total, total) << text;
        EXPECT_GE(now.bytes, last.bytes) << text;
        EXPECT_GE(now.per_cent, last.per_cent) << text;
        EXPECT_LE(now.bytes, most_bytes) << text;
        last = now;
    }
}

std::string random_doubles(std::size_t count)
{
    std::mt19937_64 random(26);
    std::vector<double> values(count);
    for (double& v : values)
        v = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
    return zeb_doubles(values);
}

// Writes bytes into the FIFO path in pieces, a pause after each.
void trickle_into(const std::string& path, const std::string& bytes, std::size_t piece,
                  std::chrono::milliseconds pause)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    for (std::size_t at = 0; fd >= 0 && at < bytes.size(); at += piece) {
        if (write(fd, bytes.data() + at, std::min(piece, bytes.size() - at)) <= 0)
            break;
        std::this_thread::sleep_for(pause);
    }
    close(fd);
}

// Reads the FIFO path to its end in pieces, a pause after each; the bytes.
std::string read_slowly(const std::string& path, std::size_t piece, std::chrono::milliseconds pause)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string bytes;
    std::string chunk(piece, '\0');
    for (ssize_t n; fd >= 0 && (n = read(fd, chunk.data(), piece)) > 0;) {
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        std::this_thread::sleep_for(pause);
    }
    close(fd);
    return bytes;
}

// The line is shown on a terminal of which the program is in the foreground
// alone: in the background, as after "&", it would be drawn over the shell's
// prompt.
const std::pair<ErrorTo, const char*> ways[] = {
    {ErrorTo::TERMINAL, "standard error on a terminal"},
    {ErrorTo::TERMINAL_IN_THE_BACKGROUND, "standard error on a terminal, in the background"},
    {ErrorTo::PIPE, "standard error into a pipe"},
};

// The console, the status and the table are the same whichever way the
// standard error goes; the lines of progress, as expect_progress takes them,
// reach a terminal in the foreground alone.
void expect_run(const Shown& run, ErrorTo error_to, const std::string& console, const std::string& got,
                const std::string& table, long total, double most_bytes)
{
    EXPECT_EQ(run.out, console);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(difference(got, table), "");
    if (error_to == ErrorTo::TERMINAL)
        expect_progress(run.err, total, most_bytes);
    else
        EXPECT_EQ(run.err, "");
}

// A pipe of unknown size that brings 1.2 MB in about one and a half seconds:
// the lines tell the bytes converted.
TEST(Progress, SlowPipeOfUnknownSize)
{
    ScratchDir dir;
    ASSERT_EQ(mkfifo(dir.path("in").c_str(), 0600), 0);
    const std::string bytes = random_doubles(150000);
    const std::string console = converted("in", "out.txt", "2", "0", 150000);
    for (const auto& [error_to, how] : ways) {
        SCOPED_TRACE(how);
        const Shown run = run_with({"-fic", "in"}, dir.root, error_to, [&] {
            trickle_into(dir.path("in"), bytes, 32768, std::chrono::milliseconds(40));
        });
        expect_run(run, error_to, console, read_file(dir.path("out.txt")),
                   table_of(items_of(bytes, Double), 2), -1, static_cast<double>(bytes.size()));
    }
}

// A large file, of known size, whose table is read slowly: the lines tell the
// per cent converted of the whole.
TEST(Progress, LargeFileOfKnownSize)
{
    ScratchDir dir;
    const std::string bytes = random_doubles(750000);
    write_file(dir.path("in.zeb"), bytes);
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);
    const std::string table = table_of(items_of(bytes, Double), 2);
    const std::string console = converted("in.zeb", "table", "2", "0", 750000);
    for (const auto& [error_to, how] : ways) {
        SCOPED_TRACE(how);
        std::string got;
        const Shown run = run_with({"-foc", "table"}, dir.root, error_to, [&] {
            got = read_slowly(dir.path("table"), 65536, std::chrono::milliseconds(6));
        });
        expect_run(run, error_to, console, got, table, 6000, static_cast<double>(bytes.size()));
    }
}

// Nothing on the terminal: for a run of less than a second, and while the table
// itself goes to the terminal, whose bytes the line would mix with.
TEST(Progress, NoLineForShortRunsNorBesideATableOnTheTerminal)
{
    ScratchDir dir;
    const std::string bytes = random_doubles(20000);
    write_file(dir.path("in.zeb"), bytes);
    const Shown short_run = run_with({"-sl", "2"}, dir.root, ErrorTo::TERMINAL, [] {});
    EXPECT_EQ(short_run.out, converted("in.zeb", "out.txt", "2", "0", 20000));
    EXPECT_EQ(short_run.err, "");

    ASSERT_EQ(mkfifo(dir.path("in").c_str(), 0600), 0);
    const Shown on_terminal = run_with({"-fic", "in", "-foc", "/dev/stderr"}, dir.root, ErrorTo::TERMINAL, [&] {
        trickle_into(dir.path("in"), bytes, 4096, std::chrono::milliseconds(40));
    });
    EXPECT_EQ(on_terminal.out, converted("in", "/dev/stderr", "2", "0", 20000));
    EXPECT_EQ(difference(on_terminal.err, table_of(items_of(bytes, Double), 2)), "");
}

}  // namespace
