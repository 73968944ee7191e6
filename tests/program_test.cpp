#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(Program, RefusedCommandLinesShowTheHelp)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1}));
    // The help shows the settings as they stood after reading, not just the defaults. With "-sl x"
    // the column count has become 0, and the -fic after it is still taken, so a.zeb appears in the
    // table. An empty command line gives the help without the refusal line.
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
    // All courses share one folder that holds a valid in.zeb, so a single run that went on to
    // convert with the default output would leave out.txt here.
    EXPECT_FALSE(file_exists(dir.path("out.txt")));
}

TEST(Program, AcceptedCommandLineConverts)
{
    ScratchDir dir;
    write_file(dir.path("a.zeb"), zeb_doubles({1, 2, 3, 4, 5}));
    expect_course({{"-fic", "a.zeb", "-sl", "3"},
                   converted("a.zeb", "out.txt", "3", "0", 5)},
                  dir.root);
    // Five values in three columns: the third ends its row with CR LF, while the fifth is followed
    // by a TAB and no line end. The summary counts full rows only, 5 / 3 = 1.
    EXPECT_EQ(read_file(dir.path("out.txt")),
              "1.000000000000e+00\t2.000000000000e+00\t3.000000000000e+00\r\n"
              "4.000000000000e+00\t5.000000000000e+00\t");
}

// A word that belongs to no option is no error, and it also keeps the command line from being
// empty, which would print the help instead of converting.
TEST(Program, StrayWordRunsTheDefaults)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({-2.5, 1e100}));
    expect_course({{"hello"},
                   converted("in.zeb", "out.txt", "2", "0", 2)},
                  dir.root);
    EXPECT_EQ(read_file(dir.path("out.txt")), "-2.500000000000e+00\t1.000000000000e+100\r\n");
}

TEST(Program, ConversionFailuresStillExitWithZero)
{
    ScratchDir dir;
    expect_course({{"-fic", "missing.zeb"},
                   not_opened("missing.zeb")},
                  dir.root);
    // Only A to Z fold: these names differ (e and E with an acute accent in
    // UTF-8, whose second bytes differ as much as a and A).
    expect_course({{"-fic", "\xc3\xa9.zeb", "-foc", "\xc3\x89.zeb"},
                   banner + parameters("\xc3\xa9.zeb", "\xc3\x89.zeb", "2", "0") +
                       "Chyba: nelze otevrit soubor \xc3\xa9.zeb\n"},
                  dir.root);
    // Two spellings of a file that does not exist name no file: the input
    // cannot be opened, and the command line is no refusal.
    expect_course({{"-fic", "missing.zeb", "-foc", "./missing.zeb"},
                   banner + parameters("missing.zeb", "./missing.zeb", "2", "0") +
                       "Chyba: nelze otevrit soubor missing.zeb\n"},
                  dir.root);
    EXPECT_FALSE(file_exists(dir.path("missing.zeb")));
}

// A device is read and written as it is, never emptied: the null device gives
// no values and takes any table.
TEST(Program, NullDeviceAsInputAndAsTable)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_doubles({1, 2, 3}));
    const std::string null = null_device();
    // The order matters: the first course creates an empty out.txt, and the second sends its table
    // to the null device, so out.txt must still be empty after both.
    const Course courses[] = {
        {{"-fic", null}, converted(null, "out.txt", "2", "0", 0)},
        {{"-foc", null}, converted("in.zeb", null, "2", "0", 3)},
    };
    for (const Course& c : courses)
        expect_course(c, dir.root);
    EXPECT_EQ(read_file(dir.path("out.txt")), "");
}

TEST(Program, OutputThatCannotBeCreated)
{
    ScratchDir dir;
    const std::string data = zeb_doubles({1, 2});
    write_file(dir.path("in.zeb"), data);
    std::filesystem::create_directory(dir.path("folder"));
    // Among these are a path through a folder that does not exist, one through a plain file, and a
    // folder itself. Each fails only after the input has been opened, so the message about in.zeb
    // comes first.
    for (const char* foc : {"missing/out.txt", "in.zeb/out.txt", "folder", ""}) {
        RunResult run = run_quirven({"-foc", foc}, dir.root);
        EXPECT_TRUE(run.out.ends_with(console_text(
            "Otevren soubor in.zeb\nChyba: nelze vytvorit soubor " + std::string(foc) + "\n")))
            << foc << "\n"
            << run.out;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.status, 0);
    }
    EXPECT_FALSE(file_exists(dir.path("missing")));
    EXPECT_EQ(read_file(dir.path("in.zeb")), data);
}

// Names reach the system as they were given: spaces, letters beyond ASCII, and
// up to 127 bytes. (Names that are no UTF-8 are tried where names are bytes.)
TEST(Program, UnusualNamesWork)
{
    // The e after \x99 is written \x65 because a hex escape takes in every hex digit that follows,
    // and a plain e would become part of it.
    const std::pair<std::string, std::string> names[] = {
        {"data with spaces.zeb", " out put .txt"},
        {"m\xc4\x9b\xc5\x99\x65n\xc3\xad.zeb", "v\xc3\xbdstup \xc5\xa1.txt"},
        {std::string(127, 'i'), std::string(127, 'o')},
    };
    for (const auto& [fic, foc] : names) {
        ScratchDir dir;
        write_file(dir.path(fic), zeb_longs({1, 2, 3}));
        RunResult run = run_quirven({"-fic", fic, "-foc", foc, "-typl", "1", "-sl", "3"}, dir.root);
        const std::string fic_row = "fic     jmeno vstupniho souboru          " + fic + "\n";
        const std::string foc_row = "foc     jmeno vystupniho souboru         " + foc + "\n";
        EXPECT_NE(run.out.find(console_text(fic_row)), std::string::npos);
        EXPECT_NE(run.out.find(console_text(foc_row)), std::string::npos);
        const std::string end = std::string("Otevren soubor ")
                                    .append(fic)
                                    .append("\nVytvoren soubor ")
                                    .append(foc)
                                    .append("\n")
                                    .append(summary(3, 1));
        EXPECT_TRUE(run.out.ends_with(console_text(end))) << run.out;
        EXPECT_EQ(read_file(dir.path(foc)), "1\t2\t3\r\n") << foc;
    }
}

// A name of 128 bytes is refused whole, even when a later option is fine, and
// nothing is converted.
TEST(Program, NameOf128BytesRefusesTheRun)
{
    // One byte past the longest name accepted, 127.
    const std::string name(128, 'n');
    const std::string too_long = name_too_long(name) + "\n";
    for (const char* option : {"-fic", "-foc"}) {
        ScratchDir dir;
        const std::string data = zeb_doubles({1});
        write_file(dir.path("in.zeb"), data);
        // The long name exists as a valid input too, so a run that ignored the refusal could open
        // it under -fic, or would overwrite it under -foc, and the checks below would show either.
        write_file(dir.path(name), data);
        RunResult run = run_quirven({option, name, "-sl", "3"}, dir.root);
        EXPECT_TRUE(run.out.starts_with(console_text(too_long))) << option << "\n" << run.out;
        EXPECT_TRUE(run.out.ends_with(console_text(refused))) << option;
        EXPECT_EQ(run.out.find("Otevren soubor"), std::string::npos) << option;
        EXPECT_FALSE(file_exists(dir.path("out.txt"))) << option;
        EXPECT_EQ(read_file(dir.path(name)), data) << option;
        EXPECT_EQ(run.status, 0);
    }
}

}  // namespace
