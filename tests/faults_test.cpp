// Faults met in the middle of a run: writes that stop, inputs cut short, names
// that cannot be created, unusual names, and pipes whose reader goes away.

#include "conversion/convert_file.h"
#include "tests/posix_support.h"
#include "tests/screens.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Empty when the texts are equal; else where they part, without printing tables
// of megabytes.
std::string difference(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return "";
    auto at = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end()).first - got.begin();
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at);
}

// Every item ends in exactly one TAB or LF.
long long whole_items(const std::string& table)
{
    return std::count(table.begin(), table.end(), '\t') + std::count(table.begin(), table.end(), '\n');
}

// Items as printf makes them ("%d" of an int is "%d" of a long), separated for
// sl columns.
template <typename T>
std::string table_of(const std::vector<T>& values, int sl, const char* format)
{
    std::string table;
    char item[64];
    for (std::size_t i = 0; i < values.size(); ++i) {
        table.append(item, static_cast<std::size_t>(std::snprintf(item, sizeof item, format, values[i])));
        table += (i + 1) % static_cast<std::size_t>(sl) == 0 ? "\r\n" : "\t";
    }
    return table;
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

// The table stops growing at a file-size limit: the file keeps a prefix of the
// table, and the summary counts exactly the items in it that are whole.
TEST(Faults, WriteThatFailsMidConversionCountsOnlyWholeItems)
{
    ScratchDir dir;
    const std::vector<int> values = random_longs(600000);  // several MiB of table
    const int sl = 3;
    write_file(dir.path("in.zeb"), zeb_longs(values));
    const std::string full = table_of(values, sl, "%d");
    const long item_end = static_cast<long>(full.find('\t', 3000000)) + 1;
    const long limits[] = {
        0,                                   // not one byte
        1000,                                // inside the first item written
        1536 * 1024 + 7,                     // after much of the table was stored
        item_end,                            // right after an item's TAB
        static_cast<long>(full.size()) - 1,  // all but the last LF: that item is not whole
        static_cast<long>(full.size()),      // room for exactly the whole table
    };
    for (long limit : limits) {
        RunResult run = run_quirven({"-sl", std::to_string(sl), "-typl", "1"}, dir.root, limit);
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
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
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
        start_capture();
        convert_file(dir.path("pipe").c_str(), dir.path("out.txt").c_str(), 2, c.typl);
        std::string console = end_capture();
        writer.join();
        EXPECT_EQ(read_file(dir.path("out.txt")), c.table) << c.fragment;
        EXPECT_TRUE(console.ends_with("out.txt\n" + summary(3, 1))) << console;
    }
}

// The input shrinks while it is read. A pipe as the table holds the converter
// still at its first write, long before it can have read to the cut; the values
// before the cut are converted, the fragment at the cut is dropped.
TEST(Faults, InputTruncatedDuringTheRun)
{
    ScratchDir dir;
    std::vector<double> values(1 << 20);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i) * 3 - 1e6;
    write_file(dir.path("in.zeb"), zeb_doubles(values));
    const off_t cut = (2 << 20) + 3;
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);

    std::string table;
    std::thread reader([&] {
        int fd = open(dir.path("table").c_str(), O_RDONLY);
        char chunk[65536];
        ssize_t n = read(fd, chunk, 1);
        if (n > 0)
            table.append(chunk, 1);
        if (truncate(dir.path("in.zeb").c_str(), cut) != 0)
            std::abort();
        while ((n = read(fd, chunk, sizeof chunk)) > 0)
            table.append(chunk, static_cast<std::size_t>(n));
        close(fd);
    });
    start_capture();
    convert_file(dir.path("in.zeb").c_str(), dir.path("table").c_str(), 2, Double);
    std::string console = end_capture();
    reader.join();

    values.resize(cut / 8);
    EXPECT_EQ(difference(table, table_of(values, 2, "%18.12e")), "");
    EXPECT_EQ(console, "Otevren soubor " + dir.path("in.zeb") + "\nVytvoren soubor " + dir.path("table") +
                           "\n" + summary(cut / 8, cut / 16));
}

// A pipe whose reader goes away must fail the writes, not end the program: as
// the table, the failure is reported; as the console, the table is still whole.
TEST(Faults, TableIntoAPipeWhoseReaderLeaves)
{
    ScratchDir dir;
    const std::vector<int> values = random_longs(400000);
    write_file(dir.path("in.zeb"), zeb_longs(values));
    ASSERT_EQ(mkfifo(dir.path("table").c_str(), 0600), 0);
    std::thread reader([&] {
        int fd = open(dir.path("table").c_str(), O_RDONLY);
        char chunk[100];
        ssize_t ignored = read(fd, chunk, sizeof chunk);
        (void)ignored;
        close(fd);
    });
    RunResult run = run_quirven({"-foc", "table", "-typl", "1"}, dir.root);
    reader.join();
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(occurrences(run.out, "Chyba: nelze zapsat do souboru table\n"), 1) << run.out;
    // What the pipe took before its reader left is counted, and no more.
    const std::size_t last = run.out.rfind("\nZapsano ");
    ASSERT_NE(last, std::string::npos) << run.out;
    const long long n = std::strtoll(run.out.c_str() + last + 9, nullptr, 10);
    EXPECT_EQ(run.out.substr(last + 1), summary(n, n / 2));
    EXPECT_LT(n, static_cast<long long>(values.size()));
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
    EXPECT_EQ(difference(read_file(dir.path("out.txt")), table_of(values, 2, "%d")), "");
}

}  // namespace
