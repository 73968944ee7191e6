#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string banner =
    "Program QUIRVEN, prevod souboru formatu ZEB na tabulku TXT\n"
    "\n"
    "    Verze: 3.0 (20050805 89088B)\n"
    "    Program se poskytuje bez zaruky, pouziti na vlastni nebezpeci.\n"
    "\n";
const std::string usage =
    "  Pouziti: quirven -[parametr1] [argument1] -[parametr2] [argument2] ...\n"
    "\n";
const std::string example =
    "  Priklad: quirven -fic a.zeb -sl 3\n"
    "\n"
    "Poznamky:\n"
    "Vstupni soubor je retezec binarnich reprezentaci cisel typu double float (8 bytu) nebo "
    "long int (4 bytu) razenych XYXY...\n";
const std::string refused = "Chyba: spatne argumenty\n\n";

std::string parameters(const std::string& fic, const std::string& foc, const std::string& sl,
                       const std::string& typl)
{
    return "Parametry:\n"
           "nazev   vyznam                           aktualni hodnota\n" +
           std::string(72, '-') + "\n" +
           "fic     jmeno vstupniho souboru          " + fic + "\n" +
           "foc     jmeno vystupniho souboru         " + foc + "\n" +
           "sl      pocet sloupcu                    " + sl + "\n" +
           "typl    typ dat (0-double, 1-long)       " + typl + "\n\n";
}

std::string help(const std::string& fic = "in.zeb", const std::string& foc = "out.txt",
                 const std::string& sl = "2", const std::string& typl = "0")
{
    return banner + usage + parameters(fic, foc, sl, typl) + example;
}

struct Course {
    std::vector<std::string> words;
    std::string console;
};

void expect_course(const Course& c, const std::string& dir)
{
    std::string shown;
    for (const std::string& w : c.words)
        shown += " " + w;
    RunResult run = run_quirven(c.words, dir);
    EXPECT_EQ(run.out, c.console) << "quirven" << shown;
    EXPECT_EQ(run.err, "") << "quirven" << shown;
    EXPECT_EQ(run.status, 0) << "quirven" << shown;
}

TEST(Program, RefusedCommandLinesShowTheHelp)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1}));
    const Course courses[] = {
        {{}, help()},
        {{"-sl", "0"}, help("in.zeb", "out.txt", "0") + refused},
        {{"-sl", "-3"}, help("in.zeb", "out.txt", "-3") + refused},
        {{"-typl", "2"}, help("in.zeb", "out.txt", "2", "2") + refused},
        {{"-typl", "-1"}, help("in.zeb", "out.txt", "2", "-1") + refused},
        {{"-fic", "DATA.ZEB", "-foc", "data.zeb"}, help("DATA.ZEB", "data.zeb") + refused},
        {{"-foc", "in.zeb"}, help("in.zeb", "in.zeb") + refused},
        {{"-foc", "IN.ZEB"}, help("in.zeb", "IN.ZEB") + refused},
        {{"-sl"}, "Chyba: navesti nema argument\n\n" + help() + refused},
        {{"-sl", "x", "-fic", "a.zeb"},
         "Chyba: nespravny typ argumentu >x<, ocekavan typ long\n\n" +
             help("a.zeb", "out.txt", "0") + refused},
    };
    for (const Course& c : courses)
        expect_course(c, dir.root);
    EXPECT_FALSE(file_exists(dir.path("out.txt")));
}

TEST(Program, AcceptedCommandLineConverts)
{
    ScratchDir dir;
    write_file(dir.path("a.zeb"), zeb_doubles({1, 2, 3, 4, 5}));
    expect_course({{"-fic", "a.zeb", "-sl", "3"},
                   banner + parameters("a.zeb", "out.txt", "3", "0") +
                       "Otevren soubor a.zeb\nVytvoren soubor out.txt\n"
                       "Zapsano 5 cisel do 1 radku\n"},
                  dir.root);
    EXPECT_EQ(read_file(dir.path("out.txt")),
              "1.000000000000e+00\t2.000000000000e+00\t3.000000000000e+00\r\n"
              "4.000000000000e+00\t5.000000000000e+00\t");
}

TEST(Program, StrayWordRunsTheDefaults)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({-2.5, 1e100}));
    expect_course({{"hello"},
                   banner + parameters("in.zeb", "out.txt", "2", "0") +
                       "Otevren soubor in.zeb\nVytvoren soubor out.txt\n"
                       "Zapsano 2 cisel do 1 radku\n"},
                  dir.root);
    EXPECT_EQ(read_file(dir.path("out.txt")), "-2.500000000000e+00\t1.000000000000e+100\r\n");
}

TEST(Program, ConversionFailuresStillExitWithZero)
{
    ScratchDir dir;
    expect_course({{"-fic", "missing.zeb"},
                   banner + parameters("missing.zeb", "out.txt", "2", "0") +
                       "Chyba: nelze otevrit soubor missing.zeb\n"},
                  dir.root);
    // Only A to Z fold: these Latin-1 names differ.
    expect_course({{"-fic", "\xe9.zeb", "-foc", "\xc9.zeb"},
                   banner + parameters("\xe9.zeb", "\xc9.zeb", "2", "0") +
                       "Chyba: nelze otevrit soubor \xe9.zeb\n"},
                  dir.root);
}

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

}  // namespace
