// What only POSIX systems have: links, FIFOs, /dev/full, /proc, file modes and
// reserved blocks.

#include "conversion/convert_file.h"
#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
    start_capture();
    convert_file(dir.path("in.zeb").c_str(), dir.path("out.txt").c_str(), 1, Long);
    end_capture();
    struct stat status;
    ASSERT_EQ(stat(dir.path("out.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0077, 0u);
}

// Blocks reserved ahead of the writes must not outlive the conversion.
TEST(ConvertFile, KeepsNoReservedBlocksPastTheEnd)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs(std::vector<int>(100000, 7)));
    start_capture();
    convert_file(dir.path("in.zeb").c_str(), dir.path("out.txt").c_str(), 1, Long);
    end_capture();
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
        start_capture();
        convert_file(dir.path("in.zeb").c_str(), dir.path(name).c_str(), 2, Double);
        EXPECT_EQ(end_capture(), "Otevren soubor " + dir.path("in.zeb") +
                                     "\nChyba: nelze vytvorit soubor " + dir.path(name) + "\n");
        EXPECT_EQ(read_file(dir.path("in.zeb")), data) << name;
    }
}

TEST(ConvertFile, FailedWriteIsReportedAndNotCounted)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1, 2, 3}));
    start_capture();
    convert_file(dir.path("in.zeb").c_str(), "/dev/full", 2, Double);
    EXPECT_EQ(end_capture(), "Otevren soubor " + dir.path("in.zeb") +
                                 "\nVytvoren soubor /dev/full\n"
                                 "Chyba: nelze zapsat do souboru /dev/full\n" + summary(0, 0));
}

TEST(ConvertFile, FailedReadIsReported)
{
    // Reading the start of a process's own memory fails with an I/O error.
    ScratchDir dir;
    start_capture();
    convert_file("/proc/self/mem", dir.path("out.txt").c_str(), 2, Double);
    EXPECT_EQ(end_capture(), "Otevren soubor /proc/self/mem\nVytvoren soubor " +
                                 dir.path("out.txt") +
                                 "\nChyba: nelze cist ze souboru /proc/self/mem\n" +
                                 summary(0, 0));
}

// Pipes deliver bytes in pieces that split values; none may be lost.
TEST(ConvertFile, ReassemblesValuesFromAPipeFedInSmallPieces)
{
    ScratchDir dir;
    const std::string bytes = zeb_doubles({1.5, -2.25, 3e10, 4e-10, 5, 6, 7});
    ASSERT_EQ(mkfifo(dir.path("pipe").c_str(), 0600), 0);
    std::thread writer([&] {
        int fd = open(dir.path("pipe").c_str(), O_WRONLY);
        for (std::size_t at = 0; at < bytes.size(); at += 3) {
            ssize_t ignored = write(fd, bytes.data() + at, std::min<std::size_t>(3, bytes.size() - at));
            (void)ignored;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        close(fd);
    });
    start_capture();
    convert_file(dir.path("pipe").c_str(), dir.path("out.txt").c_str(), 2, Double);
    std::string console = end_capture();
    writer.join();
    EXPECT_EQ(read_file(dir.path("out.txt")),
              "1.500000000000e+00\t-2.250000000000e+00\r\n"
              "3.000000000000e+10\t4.000000000000e-10\r\n"
              "5.000000000000e+00\t6.000000000000e+00\r\n"
              "7.000000000000e+00\t");
    EXPECT_TRUE(console.ends_with(summary(7, 3))) << console;
}

}  // namespace
