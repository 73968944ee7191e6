// What only POSIX systems have: links, FIFOs, /dev/full, /proc, file modes and
// reserved blocks.

#include "conversion/convert_values.h"
#include "front_end/front_end.h"
#include "tests/posix_support.h"
#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two names of one file pass the text comparison but must not convert.
TEST(Program, RefusesTwoNamesOfOneFile)
{
    ScratchDir dir;
    const std::string data = zeb_doubles({1, 2});
    write_file(dir.path("a.zeb"), data);
    ASSERT_EQ(symlink("a.zeb", dir.path("soft.zeb").c_str()), 0);
    ASSERT_EQ(link(dir.path("a.zeb").c_str(), dir.path("hard.zeb").c_str()), 0);
    for (const std::string& other : {std::string("soft.zeb"), std::string("hard.zeb"),
                                     std::string("./a.zeb"), dir.path("a.zeb")}) {
        expect_course({{"-fic", "a.zeb", "-foc", other}, help("a.zeb", other) + refused},
                      dir.root);
        expect_course({{"-fic", other, "-foc", "a.zeb"}, help(other, "a.zeb") + refused},
                      dir.root);
    }
    EXPECT_EQ(read_file(dir.path("a.zeb")), data);
}

// Names are bytes here, and the limit counts bytes whatever characters they make.
TEST(ReadOptions, TheNameLimitCountsBytes)
{
    std::string fits = "a";
    for (int i = 0; i < 63; ++i)
        fits += "\xc5\x99";  // 64 characters, 127 bytes
    const std::string too_long = fits + "a";
    const std::string refused_name = name_too_long(too_long);
    for (const std::string& name : {fits, too_long}) {
        Settings settings = {"in.zeb", "out.txt", 2, Double};
        const char* argv[] = {"quirven", "-fic", name.c_str()};
        start_capture();
        const int status = read_options(3, argv, settings);
        const std::string printed = end_capture();
        const bool accepted = name.size() <= 127;
        EXPECT_EQ(status, accepted ? 0 : -1);
        EXPECT_EQ(std::string(settings.fic), accepted ? name : "in.zeb");
        EXPECT_EQ(printed, accepted ? "" : refused_name);
    }
}

// Names are bytes here: names in Latin-2, which are no UTF-8, open the files
// they name and are shown as they are.
TEST(Program, NamesThatAreNoUtf8Work)
{
    ScratchDir dir;
    const std::string fic = "m\xec\xf8" "en\xed.zeb";
    const std::string foc = "v\xfdstup \xb9.txt";
    write_file(dir.path(fic), zeb_longs({1, 2, 3}));
    expect_course({{"-fic", fic, "-foc", foc, "-typl", "1", "-sl", "3"},
                   converted(fic, foc, "3", "1", 3)},
                  dir.root);
    EXPECT_EQ(read_file(dir.path(foc)), "1\t2\t3\r\n");
}

// The shell has read the command line: words that the start-up of DOS or
// Windows would expand reach the program as they are.
TEST(Program, WordsComeAsTheShellGaveThem)
{
    ScratchDir dir;
    write_file(dir.path("list.rsp"), "-sl 3\n");
    write_file(dir.path("a.zeb"), zeb_doubles({1}));
    const std::string words[] = {"@list.rsp", "*.zeb", "a?zeb", "\"a.zeb\""};
    for (const std::string& word : words)
        expect_course({{"-fic", word}, not_opened(word)}, dir.root);
}

// The console as the table: what the program prints before the conversion
// comes before the first item, whatever buffering the console has (a pipe's
// is whole blocks).
TEST(Program, MessagesBeforeATableOnTheConsole)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({1, -2, 3}));
    expect_course({{"-foc", "/dev/stdout", "-typl", "1"},
                   banner + parameters("in.zeb", "/dev/stdout", "2", "1") +
                       "Otevren soubor in.zeb\nVytvoren soubor /dev/stdout\n"
                       "1\t-2\r\n3\t" + summary(3, 1)},
                  dir.root);
}

// The console redirected into a file that is also the table (as /dev/stdout or
// by its own name): the table follows the console's text, and what the file
// held before a ">>" stays.
TEST(Program, ATableIntoTheRedirectedConsoleKeepsWhatCameBefore)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({1, -2, 3}));
    struct Case {
        const char* table;
        int mode;  // how the shell opened the file: ">>" or ">"
        const char* before;
    };
    for (const Case& c : {Case{"/dev/stdout", O_APPEND, "OLD CONTENT\n"}, Case{"/dev/stdout", O_TRUNC, ""},
                          Case{"all.txt", O_APPEND, "OLD CONTENT\n"}}) {
        SCOPED_TRACE(std::string(c.table) + (c.mode == O_APPEND ? " >>" : " >"));
        write_file(dir.path("all.txt"), "OLD CONTENT\n");
        const int out = open(dir.path("all.txt").c_str(), O_WRONLY | c.mode);
        ASSERT_GE(out, 0);
        const pid_t pid =
            start_quirven({"-foc", c.table, "-typl", "1"}, dir.root, out, STDERR_FILENO);
        close(out);
        ASSERT_EQ(wait_for_exit(pid), 0);
        EXPECT_EQ(read_file(dir.path("all.txt")),
                  c.before + banner + parameters("in.zeb", c.table, "2", "1") +
                      "Otevren soubor in.zeb\nVytvoren soubor " + c.table + "\n1\t-2\r\n3\t" +
                      summary(3, 1));
    }
}

TEST(Program, CountsPastTwoToThe31Values)
{
    // 2^31 + 1 zero longs through a pipe, the table into /dev/null: the counts
    // must not wrap at 32 bits. A pipe keeps 8 GiB out of the page cache.
    ScratchDir dir;
    const long long bytes = ((1LL << 31) + 1) * 4;
    ASSERT_EQ(mkfifo(dir.path("zeros").c_str(), 0600), 0);
    std::thread writer([&] {
        int fd = open(dir.path("zeros").c_str(), O_WRONLY);
        fcntl(fd, F_SETPIPE_SZ, 1 << 20);
        static const char zeros[1 << 20] = {};
        for (long long left = bytes; left > 0;) {
            ssize_t n = write(fd, zeros, static_cast<std::size_t>(std::min<long long>(left, sizeof zeros)));
            if (n <= 0)
                break;
            left -= n;
        }
        close(fd);
    });
    RunResult run = run_quirven({"-fic", "zeros", "-foc", "/dev/null", "-typl", "1"}, dir.root);
    writer.join();
    EXPECT_TRUE(run.out.ends_with("Zapsano 2147483649 cisel do 1073741824 radku\n")) << run.out;
}

TEST(ConvertFile, NewTableIsPrivateToItsOwner)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({1}));
    printed_by_convert_file(dir.path("in.zeb"), dir.path("out.txt"), 1, Long);
    struct stat status;
    ASSERT_EQ(stat(dir.path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
}

// Blocks reserved ahead of the writes must not outlive the conversion.
TEST(ConvertFile, KeepsNoReservedBlocksPastTheEnd)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs(std::vector<int>(100000, 7)));
    printed_by_convert_file(dir.path("in.zeb"), dir.path("out.txt"), 1, Long);
    struct stat status;
    ASSERT_EQ(stat(dir.path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 300000);
    EXPECT_LT(status.st_blocks * 512, status.st_size + 65536);
}

// A link to the input as the output must not empty the input.
TEST(ConvertFile, RefusesToWriteIntoItsOwnInput)
{
    ScratchDir dir;
    const std::string data = zeb_doubles({1, 2, 3});
    write_file(dir.path("in.zeb"), data);
    ASSERT_EQ(symlink(dir.path("in.zeb").c_str(), dir.path("soft.txt").c_str()), 0);
    ASSERT_EQ(link(dir.path("in.zeb").c_str(), dir.path("hard.txt").c_str()), 0);
    for (const char* name : {"soft.txt", "hard.txt"}) {
        EXPECT_EQ(printed_by_convert_file(dir.path("in.zeb"), dir.path(name), 2, Double),
                  "Otevren soubor " + dir.path("in.zeb") + "\nChyba: nelze vytvorit soubor " +
                      dir.path(name) + "\n");
        EXPECT_EQ(read_file(dir.path("in.zeb")), data) << name;
    }
}

TEST(ConvertFile, FailedWriteIsReportedAndNotCounted)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1, 2, 3}));
    EXPECT_EQ(printed_by_convert_file(dir.path("in.zeb"), "/dev/full", 2, Double),
              "Otevren soubor " + dir.path("in.zeb") +
                  "\nVytvoren soubor /dev/full\n"
                  "Chyba: nelze zapsat do souboru /dev/full\n" + summary(0, 0));
}

TEST(ConvertFile, FailedReadIsReported)
{
    // Reading the start of a process's own memory fails with an I/O error.
    ScratchDir dir;
    EXPECT_EQ(printed_by_convert_file("/proc/self/mem", dir.path("out.txt"), 2, Double),
              "Otevren soubor /proc/self/mem\nVytvoren soubor " + dir.path("out.txt") +
                  "\nChyba: nelze cist ze souboru /proc/self/mem\n" + summary(0, 0));
}

// Pipes deliver bytes in pieces that split values; none may be lost, and no byte
// of one may be left over from another: random bit patterns of both kinds, in
// pieces of uneven sizes, through blocks that also split values.
TEST(ConvertFile, ReassemblesValuesFromAPipeFedInSmallPieces)
{
    std::mt19937_64 random(77);
    std::vector<double> doubles(60);
    for (double& d : doubles)
        d = std::bit_cast<double>(random());
    std::vector<int> longs(120);
    for (int& l : longs)
        l = static_cast<int>(random());
    struct Case {
        DataType typl;
        std::string bytes;
        std::string table;
    };
    const Case cases[] = {
        {Double, zeb_doubles(doubles), table_of(items_of(zeb_doubles(doubles), Double), 3)},
        {Long, zeb_longs(longs), table_of(items_of(zeb_longs(longs), Long), 3)},
    };
    for (const Case& c : cases) {
        for (const Shape& shape : {production_shape(), Shape{20, 5}}) {
            ScratchDir dir;
            ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
            std::thread writer([&] {
                int fd = open(dir.path("pipe").c_str(), O_WRONLY);
                std::size_t piece = 0;
                for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
                    piece = std::min<std::size_t>(1 + random() % 13, c.bytes.size() - at);
                    ssize_t ignored = write(fd, c.bytes.data() + at, piece);
                    (void)ignored;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                close(fd);
            });
            const std::string console =
                printed_by_convert_file(dir.path("pipe"), dir.path("out.txt"), 3, c.typl, shape);
            writer.join();
            const auto values = static_cast<long long>(c.bytes.size() / value_size(c.typl));
            EXPECT_EQ(read_file(dir.path("out.txt")), c.table) << c.typl << ", blocks of " << shape.block_bytes;
            EXPECT_TRUE(console.ends_with(summary(values, values / 3))) << console;
        }
    }
}

}  // namespace
