// Faults met in the middle of a run: writes that stop, inputs cut short or
// unreadable, pipes whose reader goes away, and no threads to be had. Runs in
// small blocks have many blocks in flight when the fault comes.

#include "conversion/convert_file.h"
#include "conversion/convert_values.h"
#include "tests/posix_support.h"
#include "tests/screens.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

long long occurrences(const std::string& text, const std::string& what)
{
    long long n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<int> random_longs(std::size_t count)
{
    std::mt19937 random(2024);
    std::vector<int> values(count);
    // Items of every length, from "0" to "-2147483648".
    for (int& v : values)
        v = static_cast<std::int32_t>(random()) >> (random() % 32);
    return values;
}

// Exit status of a child that could not be put under its limits.
constexpr int NO_LIMITS = 77;

struct ChildRun {
    std::string out;  // standard output and error
    int status;
};

// Runs body in a child process of this one, in the folder dir and under limits.
ChildRun in_child(const std::string& dir, const Limits& limits, const std::function<void()>& body)
{
    int console[2];
    if (pipe2(console, O_CLOEXEC) != 0)
        std::abort();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(console[1], 1);
        dup2(console[1], 2);
        std::signal(SIGPIPE, SIG_IGN);  // as the program has it
        if (chdir(dir.c_str()) != 0 || !put_under(limits))
            _exit(NO_LIMITS);
        body();
        std::fflush(stdout);
        _exit(0);
    }
    close(console[1]);
    ChildRun run;
    run.out = read_all(console[0]);
    close(console[0]);
    run.status = wait_for_exit(pid);
    return run;
}

// Converts in.zeb of dir into foc by convert_file in a child of this process.
ChildRun convert_in_child(const std::string& dir, const std::string& foc, std::int32_t sl, DataType typl,
                          const Shape& shape, const Limits& limits)
{
    return in_child(dir, limits, [&] { convert_file("in.zeb", foc.c_str(), sl, typl, shape); });
}

// Ways to convert in a folder with a limit on file sizes: the program itself, in
// its own shape, on all processors and on one, where it reads a file in place
// and ends its writes on multiples of WRITE_ALIGNMENT of the table; and
// convert_file in blocks of 4 KiB with 10 threads, which has many blocks in
// flight when a fault comes. All print the conversion's messages last.
using Conversion = std::function<ChildRun(const std::vector<std::string>& args, const std::string& dir,
                                          long file_size_limit)>;

ChildRun run_the_program_under(const std::vector<std::string>& args, const std::string& dir,
                               Limits limits, long file_size_limit)
{
    limits.file_size = file_size_limit;
    RunResult run = run_quirven(args, dir, limits);
    EXPECT_EQ(run.err, "");
    return {run.out, run.status};
}

ChildRun run_the_program(const std::vector<std::string>& args, const std::string& dir, long file_size_limit)
{
    return run_the_program_under(args, dir, {}, file_size_limit);
}

ChildRun run_the_program_on_one_processor(const std::vector<std::string>& args, const std::string& dir,
                                          long file_size_limit)
{
    Limits limits;
    limits.one_processor = true;
    return run_the_program_under(args, dir, limits, file_size_limit);
}

// Takes -foc, -sl and -typl from args, as the program would. A limit on file
// sizes is put on a child process, as it would hold for the tests' own files
// too; without one the run stays in this process, which may have threads of its
// own then (under ThreadSanitizer the child of such a process may start none).
ChildRun run_in_small_blocks(const std::vector<std::string>& args, const std::string& dir, long file_size_limit)
{
    const Shape small = {4096, 10};
    std::string foc = "out.txt";
    std::int32_t sl = 2;
    DataType typl = Double;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "-foc")
            foc = args[i + 1];
        else if (args[i] == "-sl")
            sl = std::stoi(args[i + 1]);
        else if (args[i] == "-typl")
            typl = static_cast<DataType>(std::stoi(args[i + 1]));
    }
    if (file_size_limit >= 0) {
        Limits limits;
        limits.file_size = file_size_limit;
        return convert_in_child(dir, foc, sl, typl, small, limits);
    }
    const auto earlier = std::signal(SIGPIPE, SIG_IGN);  // as the program has it
    const std::string console = printed_by_convert_file(dir + "/in.zeb", dir + "/" + foc, sl, typl, small);
    std::signal(SIGPIPE, earlier);
    return {names_within(console, dir), 0};
}

const std::pair<const char*, Conversion> conversions[] = {
    {"the program", run_the_program},
    {"the program on one processor", run_the_program_on_one_processor},
    {"small blocks", run_in_small_blocks},
};

// The program's console in a pipe of its own; its process id.
struct Started {
    pid_t pid;
    int console;  // the pipe's read end
};

Started start_with_console(const std::vector<std::string>& args, const std::string& dir, const Limits& limits)
{
    int console[2];
    if (pipe2(console, O_CLOEXEC) != 0)
        std::abort();
    const pid_t pid = start_quirven(args, dir, console[1], console[1], limits);
    close(console[1]);
    return {pid, console[0]};
}

// What the console shows until it shows text, or until the time is up.
std::string console_until(int console, const std::string& text, std::chrono::milliseconds most)
{
    std::string shown;
    const auto end = std::chrono::steady_clock::now() + most;
    for (auto left = most; shown.find(text) == std::string::npos && left.count() > 0;
         left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())) {
        pollfd ready = {console, POLLIN, 0};
        char chunk[4096];
        ssize_t n = 0;
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0 || (n = read(console, chunk, sizeof chunk)) <= 0)
            break;
        shown.append(chunk, static_cast<std::size_t>(n));
    }
    return shown;
}

// The count of the summary of a table of two columns, the last line, which
// must be whole; -1 without one.
long long summary_count(const std::string& console)
{
    const std::size_t last = console.rfind("\nZapsano ");
    if (last == std::string::npos)
        return -1;
    const long long n = std::strtoll(console.c_str() + last + 9, nullptr, 10);
    return console.substr(last + 1) == summary(n, n / 2) ? n : -1;
}

// The table stops growing at a file-size limit: the file keeps a prefix of the
// table, and the summary counts exactly the items in it that are whole.
TEST(Faults, WriteThatFailsMidConversionCountsOnlyWholeItems)
{
    ScratchDir dir;
    const std::vector<int> values = random_longs(600000);  // several MiB of table
    const int sl = 3;
    write_file(dir.path("in.zeb"), zeb_longs(values));
    const std::string full = table_of(items_of(zeb_longs(values), Long), sl);
    for (const auto& [how, conversion] : conversions) {
        SCOPED_TRACE(how);
        const long item_end = static_cast<long>(full.find('\t', 3000000)) + 1;
        const long limits[] = {
            0,                                   // not one byte
            1000,                                // inside the first item written
            1536 * 1024 + 7,                     // after much of the table was stored
            2 << 20,                             // where a write ends on one processor
            item_end,                            // right after an item's TAB
            static_cast<long>(full.size()) - 1,  // all but the last LF: that item is not whole
            static_cast<long>(full.size()),      // room for exactly the whole table
        };
        for (long limit : limits) {
            ChildRun run = conversion({"-sl", std::to_string(sl), "-typl", "1"}, dir.root, limit);
            const std::string table = read_file(dir.path("out.txt"));
            EXPECT_EQ(difference(table, full.substr(0, static_cast<std::size_t>(limit))), "")
                << "limit " << limit;
            const bool cut = limit < static_cast<long>(full.size());
            EXPECT_EQ(occurrences(run.out, "Chyba: nelze zapsat do souboru out.txt\n"), cut ? 1 : 0)
                << "limit " << limit;
            const long long n = whole_items(table);
            const std::string end = "Vytvoren soubor out.txt\n" +
                                    std::string(cut ? "Chyba: nelze zapsat do souboru out.txt\n" : "") +
                                    summary(n, n / sl);
            EXPECT_TRUE(run.out.ends_with(end)) << "limit " << limit << "\n" << run.out;
            EXPECT_EQ(run.status, 0);
        }
    }
}

// A write that fails in a block whose first bytes an earlier write took, as
// the writes that end on 1 MiB of the table leave blocks: the items counted
// are those of the block that reached the file whole, from its start.
TEST(Faults, FailedWriteInABlockWrittenInPart)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += i % 2 == 0 ? "7\t" : "8\n";
    const FormattedItems blocks[] = {{text.data(), 1200, 600}, {text.data() + 1200, 800, 400}};
    for (const std::size_t done : {std::size_t{0}, std::size_t{601}, std::size_t{1199}}) {
        TableFile table;
        ASSERT_EQ(create_table(table, "/dev/full", NO_FILE), 0);
        ReadyBlocks ready = {blocks, 2, done};
        EXPECT_EQ(write_ready(table, ready, true), -1) << done;
        EXPECT_TRUE(table.failed);
        EXPECT_EQ(table.items, static_cast<std::int64_t>(done / 2)) << done;
        close_table(table);
    }
}

// Values come from a pipe; its writer stops inside a value and goes away.
TEST(Faults, PipeWhoseWriterStopsInsideAValue)
{
    struct Case {
        DataType typl;
        std::string whole;
        std::size_t fragment;
        std::string table;
    };
    const Case cases[] = {
        {Double, zeb_doubles({1.5, -2, 3e10}), 5,
         "1.500000000000e+00\t-2.000000000000e+00\r\n3.000000000000e+10\t"},
        {Long, zeb_longs({7, -8, 9}), 1, "7\t-8\r\n9\t"},
        {Long, zeb_longs({7, -8, 9}), 3, "7\t-8\r\n9\t"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
        const std::string more = zeb_longs({0x11223344, 0x55667788});
        // Whole values, a pause, the start of one more, a pause, the end.
        std::thread writer([&] {
            int fd = open(dir.path("pipe").c_str(), O_WRONLY);
            if (write(fd, c.whole.data(), c.whole.size()) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (write(fd, more.data(), c.fragment) > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            close(fd);
        });
        const std::string console = printed_by_convert_file(dir.path("pipe"), dir.path("out.txt"), 2, c.typl);
        writer.join();
        EXPECT_EQ(read_file(dir.path("out.txt")), c.table) << c.fragment;
        EXPECT_TRUE(console.ends_with("out.txt\n" + summary(3, 1))) << console;
    }
}

// The input changes while it is read: after the first byte of the table, cut
// short, or grown. A pipe as the table holds the converter's writer at its first
// write, and its reader gets only as far ahead as the blocks of its pool hold (a
// few MiB), long before the change. The table is what reading the file to its
// end would give, whichever way it is read: the values before a cut, the
// fragment at the cut dropped, and no message; or all of them. On one thread the
// input is read in place from a mapping, where a page past the new end is a
// fault and the rest of the page at the cut reads as zeros.
struct InputChange {
    const char* what;
    Shape shape;
    off_t size;  // the input's size after the change
};

void expect_the_table_of_the_changed_input(const InputChange& change)
{
    SCOPED_TRACE(change.what);
    ScratchDir dir;
    // The bytes of the first count values of a series, each following on from
    // those before.
    const auto first_values = [](std::size_t count) {
        std::vector<double> values(count);
        for (std::size_t i = 0; i < count; ++i)
            values[i] = static_cast<double>(i) * 3 - 1e6;
        return zeb_doubles(values);
    };
    const std::string bytes = first_values(1 << 20);
    write_file(dir.path("in.zeb"), bytes);
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);

    // Grown by values that follow on from those before.
    const std::string grown = first_values(static_cast<std::size_t>(change.size) / 8);
    const std::string added = grown.substr(std::min(bytes.size(), grown.size())) +
                              std::string(static_cast<std::size_t>(change.size) % 8, '\x7f');
    std::string table;
    std::thread reader([&] {
        int fd = open(dir.path("table").c_str(), O_RDONLY);
        char chunk[65536];
        ssize_t n = read(fd, chunk, 1);
        if (n > 0)
            table.append(chunk, 1);
        if (static_cast<std::size_t>(change.size) < bytes.size()) {
            if (truncate(dir.path("in.zeb").c_str(), change.size) != 0)
                std::abort();
        } else {
            std::ofstream(dir.path("in.zeb"), std::ios::binary | std::ios::app) << added;
        }
        while ((n = read(fd, chunk, sizeof chunk)) > 0)
            table.append(chunk, static_cast<std::size_t>(n));
        close(fd);
    });
    const std::string console =
        printed_by_convert_file(dir.path("in.zeb"), dir.path("table"), 2, Double, change.shape);
    reader.join();

    const auto n = static_cast<long long>(grown.size() / 8);
    EXPECT_EQ(difference(table, table_of(items_of(grown, Double), 2)), "");
    EXPECT_EQ(console, "Otevren soubor " + dir.path("in.zeb") + "\nVytvoren soubor " + dir.path("table") +
                           "\n" + summary(n, n / 2));
}

TEST(Faults, InputThatChangesDuringTheRun)
{
    const Shape one_thread = {production_shape().block_bytes, 1};
    const Shape small_blocks = {4096, 1};
    const InputChange changes[] = {
        {"cut short, all processors", production_shape(), (6 << 20) + 3},
        {"cut short, one thread: a fault in a block", one_thread, (6 << 20) + 3},
        {"cut short, one thread: a block ends in the page at the cut", one_thread, (6 << 20) - 100},
        {"cut short, one thread: within the first window", small_blocks, (1 << 20) + 5},
        {"cut short, one thread: where a window starts", one_thread, 4 << 20},
        {"grown, all processors", production_shape(), (9 << 20) + 5},
        {"grown, one thread", one_thread, (9 << 20) + 5},
    };
    for (const InputChange& change : changes)
        expect_the_table_of_the_changed_input(change);
}

// A pipe whose reader goes away must fail the writes, not end the program: as
// the table, the failure is reported; as the console, the table is still whole.
TEST(Faults, TableIntoAPipeWhoseReaderLeaves)
{
    ScratchDir dir;
    const std::vector<int> values = random_longs(400000);
    write_file(dir.path("in.zeb"), zeb_longs(values));
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);
    for (const auto& [how, conversion] : conversions) {
        SCOPED_TRACE(how);
        std::thread reader([&] {
            int fd = open(dir.path("table").c_str(), O_RDONLY);
            char chunk[100];
            ssize_t ignored = read(fd, chunk, sizeof chunk);
            (void)ignored;
            close(fd);
        });
        ChildRun run = conversion({"-foc", "table", "-typl", "1"}, dir.root, -1);
        reader.join();
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(occurrences(run.out, "Chyba: nelze zapsat do souboru table\n"), 1) << run.out;
        // What the pipe took before its reader left is counted, and no more.
        const long long n = summary_count(run.out);
        EXPECT_GE(n, 0) << run.out;
        EXPECT_LT(n, static_cast<long long>(values.size()));
    }
}

// The table's pipe loses its reader after 64 KiB, and another comes later: once
// a write has failed nothing more may be written, on the calling thread alone as
// in the pipeline. One message, and the summary counts the items the pipe took
// whole: those its first reader had, and at most a pipe's worth more. The input
// comes in pieces for a few seconds, so that a run that went on would still be
// writing when the second reader comes.
TEST(Faults, NothingIsWrittenAfterAFailedWrite)
{
    ScratchDir dir;
    const std::string bytes = zeb_longs(random_longs(1 << 20));
    const std::string full = table_of(items_of(bytes, Long), 2);
    ASSERT_EQ(mkfifo(dir.path("in").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);
    const auto earlier = std::signal(SIGPIPE, SIG_IGN);  // the input's writes fail once the program is gone
    for (bool one_processor : {true, false}) {
        SCOPED_TRACE(one_processor ? "one processor" : "all processors");
        Limits limits;
        limits.one_processor = one_processor;
        const Started run = start_with_console({"-fic", "in", "-foc", "table", "-typl", "1"}, dir.root, limits);
        std::thread feeder([&] {
            const int fd = open(dir.path("in").c_str(), O_WRONLY);
            constexpr std::size_t PIECE = 65536;
            for (std::size_t at = 0; at < bytes.size(); at += PIECE) {
                if (write(fd, bytes.data() + at, std::min(PIECE, bytes.size() - at)) <= 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            close(fd);
        });
        const int first = open(dir.path("table").c_str(), O_RDONLY);
        const auto capacity = static_cast<std::size_t>(fcntl(first, F_GETPIPE_SZ));
        std::string taken(65536, '\0');
        for (std::size_t at = 0; at < taken.size();) {
            const ssize_t n = read(first, taken.data() + at, taken.size() - at);
            ASSERT_GT(n, 0);
            at += static_cast<std::size_t>(n);
        }
        close(first);
        // A failing write is over in far less than a second.
        std::string console = console_until(run.console, "Chyba: nelze zapsat", std::chrono::seconds(1));
        const int second = open(dir.path("table").c_str(), O_RDONLY | O_NONBLOCK);
        std::string later;
        for (;;) {
            char chunk[65536];
            const ssize_t n = read(second, chunk, sizeof chunk);
            if (n > 0) {
                later.append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            // The end once no writer has the pipe open; else wait for more.
            pollfd ready = {second, POLLIN, 0};
            if (n == 0 || errno != EAGAIN || poll(&ready, 1, 10000) <= 0)
                break;
        }
        close(second);
        console += read_all(run.console);
        close(run.console);
        feeder.join();
        EXPECT_EQ(wait_for_exit(run.pid), 0);

        EXPECT_EQ(later.size(), 0u) << "written after the failure";
        EXPECT_TRUE(full.starts_with(taken));
        EXPECT_EQ(occurrences(console, "Chyba: nelze zapsat do souboru table\n"), 1) << console;
        const long long n = summary_count(console);
        EXPECT_GE(n, whole_items(taken)) << console;
        EXPECT_LE(n, whole_items(full.substr(0, taken.size() + capacity))) << console;
    }
    std::signal(SIGPIPE, earlier);
}

// A table into a pipe whose reader is slow, while the program is stopped and
// continued again and again (Ctrl-Z and fg): its blocked writes come back short,
// and each must go on where it ended. The table is the one written into a file.
TEST(Faults, ShortWritesThatGoOn)
{
    ScratchDir dir;
    const std::string bytes = zeb_longs(random_longs(300000));
    write_file(dir.path("in.zeb"), bytes);
    const std::string full = table_of(items_of(bytes, Long), 2);
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);
    for (bool one_processor : {true, false}) {
        SCOPED_TRACE(one_processor ? "one processor" : "all processors");
        Limits limits;
        limits.one_processor = one_processor;
        const Started run = start_with_console({"-foc", "table", "-typl", "1"}, dir.root, limits);
        const int fd = open(dir.path("table").c_str(), O_RDONLY);
        const auto capacity = static_cast<std::size_t>(fcntl(fd, F_GETPIPE_SZ));
        std::string table;
        char chunk[4096];
        long reads = 0;
        // A run that writes more than the table is stopped.
        for (ssize_t n; table.size() <= full.size() && (n = read(fd, chunk, sizeof chunk)) > 0;) {
            table.append(chunk, static_cast<std::size_t>(n));
            // The pipe is full behind this read: the writer waits in its write.
            // Only while more of the table is to come than the pipe holds, so
            // that the program cannot have gone on to its exit: there a
            // sanitizer's leak check stops the process too, and a SIGCONT from
            // here would take its stop away, leaving it waiting for good.
            if (++reads % 8 == 0 && table.size() + capacity < full.size()) {
                kill(run.pid, SIGSTOP);
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                kill(run.pid, SIGCONT);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (table.size() > full.size())
            kill(run.pid, SIGKILL);
        close(fd);
        const std::string console = read_all(run.console);
        close(run.console);
        EXPECT_EQ(wait_for_exit(run.pid), 0);
        EXPECT_EQ(difference(table, full), "");
        EXPECT_EQ(summary_count(console), static_cast<long long>(bytes.size() / 4)) << console;
    }
}

// The table's blocks are reserved ahead of its writes, never its size: while a
// run waits for more input, and after it is killed, the file holds the items
// written and nothing past them.
TEST(Faults, ReservedBlocksNeverShowInTheTable)
{
    ScratchDir dir;
    const std::string bytes = zeb_longs(random_longs(100000));
    const std::string full = table_of(items_of(bytes, Long), 2);
    ASSERT_EQ(mkfifo(dir.path("in").c_str(), 0600), 0);
    for (bool one_processor : {true, false}) {
        SCOPED_TRACE(one_processor ? "one processor" : "all processors");
        std::remove(dir.path("out.txt").c_str());
        Limits limits;
        limits.one_processor = one_processor;
        const Started run = start_with_console({"-fic", "in", "-typl", "1"}, dir.root, limits);
        const int in = open(dir.path("in").c_str(), O_WRONLY);
        ASSERT_EQ(write(in, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The input stays open: the program writes what it has and waits.
        struct stat status = {};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((stat(dir.path("out.txt").c_str(), &status) != 0 ||
                status.st_size < static_cast<off_t>(full.size())) &&
               std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(difference(read_file(dir.path("out.txt")), full), "") << "while the run waits";
        kill(run.pid, SIGKILL);
        wait_for_exit(run.pid);
        close(in);
        close(run.console);
        EXPECT_EQ(difference(read_file(dir.path("out.txt")), full), "") << "after the run was killed";
    }
}

TEST(Faults, ConsoleIntoAPipeWhoseReaderLeft)
{
    ScratchDir dir;
    const std::vector<int> values = random_longs(1000);
    write_file(dir.path("in.zeb"), zeb_longs(values));
    int console[2];
    ASSERT_EQ(pipe2(console, O_CLOEXEC), 0);
    close(console[0]);
    pid_t pid = start_quirven({"-typl", "1"}, dir.root, console[1], 2);
    close(console[1]);
    EXPECT_EQ(wait_for_exit(pid), 0);
    EXPECT_EQ(difference(read_file(dir.path("out.txt")), table_of(items_of(zeb_longs(values), Long), 2)), "");
}

// Converts from input, where a read fails after the bytes of values, into the
// table out.txt of dir in blocks of 1000 bytes: every value read before the
// failure is written, and the failure is told.
void expect_the_values_before_a_read_failure(FileHandle input, const std::vector<int>& values,
                                             const ScratchDir& dir, unsigned threads)
{
    TableFile table;
    ASSERT_EQ(create_table(table, dir.path("out.txt").c_str(), input), 0);
    EXPECT_EQ(convert_values(input, table, 3, Long, {1000, threads}), -1);
    close_table(table);
    EXPECT_EQ(difference(read_file(dir.path("out.txt")), table_of(items_of(zeb_longs(values), Long), 3)), "");
    EXPECT_EQ(table.items, static_cast<std::int64_t>(values.size()));
    EXPECT_FALSE(table.failed);
    std::remove(dir.path("out.txt").c_str());
}

// A read that fails after many blocks. /proc/self/mem reads a file mapped past
// its end as far as the end, and then fails. Its offsets are the addresses, past
// 2 GiB on a 32-bit system too: the tests are built with large-file offsets.
TEST(Faults, ReadThatFailsAfterManyBlocks)
{
    ScratchDir dir;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::vector<int> values = random_longs(64 * page / 4);
    write_file(dir.path("mapped"), zeb_longs(values));
    const int file = open(dir.path("mapped").c_str(), O_RDONLY);
    void* mapped = file < 0 ? MAP_FAILED : mmap(nullptr, 65 * page, PROT_READ, MAP_SHARED, file, 0);
    const int memory = open("/proc/self/mem", O_RDONLY);
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const auto at = static_cast<off_t>(address);
    bool skipped = false;
    if (mapped == MAP_FAILED || memory < 0) {
        ADD_FAILURE() << "cannot map a file or open /proc/self/mem";
    } else {
        for (unsigned threads : {1u, 6u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            skipped = at < 0 || static_cast<std::uintptr_t>(at) != address || lseek(memory, at, SEEK_SET) != at;
            if (skipped)
                break;
            expect_the_values_before_a_read_failure(memory, values, dir, threads);
        }
    }
    if (memory >= 0)
        close(memory);
    if (mapped != MAP_FAILED)
        munmap(mapped, 65 * page);
    if (file >= 0)
        close(file);
    if (skipped)
        GTEST_SKIP() << "the mapping lies beyond the offsets of a file";
}

// Where no thread can be had, or not all that are asked for, the run goes on
// with those it has, or on the calling thread: the same table, the same messages.
struct Reference {
    ScratchDir dir;
    std::string table;
    std::string summary;  // its last line
};

void make_reference(Reference& reference)
{
    write_file(reference.dir.path("in.zeb"), zeb_longs(random_longs(500000)));  // 16 blocks
    const std::string console =
        printed_by_convert_file(reference.dir.path("in.zeb"), reference.dir.path("threads.txt"), 3, Long);
    reference.table = read_file(reference.dir.path("threads.txt"));
    reference.summary = console.substr(console.rfind("Zapsano "));
}

TEST(Faults, NoThreadForAUserWithOneProcess)
{
    Reference reference;
    make_reference(reference);
    ASSERT_EQ(chmod(reference.dir.root.c_str(), 0777), 0);  // for nobody, as root becomes, to write in
    Limits limits;
    limits.one_process = true;
    ChildRun run = convert_in_child(reference.dir.root, "out.txt", 3, Long, production_shape(), limits);
    if (run.status == NO_LIMITS)
        GTEST_SKIP() << "cannot limit the processes here";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(difference(read_file(reference.dir.path("out.txt")), reference.table), "");
    EXPECT_EQ(run.out, "Otevren soubor in.zeb\nVytvoren soubor out.txt\n" + reference.summary);
}

// Sanitizers reserve terabytes of address space up front.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
constexpr bool SANITIZED = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool SANITIZED = false;
#endif

// The program under limits on its address space, as with prlimit --as, from
// too little room to start it to room for all its threads' stacks (8 MiB each
// on Linux): once it runs, each run writes the same table and messages, with no
// thread, the writer alone, or the writer and some workers.
TEST(Faults, NoRoomForTheStacksOfThreads)
{
    if (SANITIZED)
        GTEST_SKIP() << "a sanitized build cannot run under a limit on its address space";
    Reference reference;
    make_reference(reference);
    long least = 0;  // MiB the program first ran in
    for (long megabytes = 8; megabytes <= (least == 0 ? 256 : least + 80); megabytes += 4) {
        Limits limits;
        limits.address_space = megabytes << 20;
        const Started started = start_with_console({"-typl", "1", "-sl", "3"}, reference.dir.root, limits);
        ChildRun run;
        run.out = read_all(started.console);
        close(started.console);
        run.status = wait_for_exit(started.pid);
        const bool ran = run.status == 0 && run.out.ends_with("\n" + reference.summary);
        if (least == 0 && !ran)
            continue;  // too little room to start the program
        least = least == 0 ? megabytes : least;
        EXPECT_TRUE(run.out.ends_with("Otevren soubor in.zeb\nVytvoren soubor out.txt\n" + reference.summary))
            << megabytes << " MiB\n" << run.out;
        EXPECT_EQ(difference(read_file(reference.dir.path("out.txt")), reference.table), "") << megabytes << " MiB";
    }
    if (least == 0)
        GTEST_SKIP() << "the program does not start under a limit on its address space here";
}
}  // namespace
