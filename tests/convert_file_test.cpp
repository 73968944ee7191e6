#include "tests/screens.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// A tab follows each value except the last of a full row, which gets CR LF, so an unfinished row
// ends in a tab. The summary counts full rows only: 5 values in 2 columns give 2. Trailing bytes
// too few for a value are dropped without an error.
TEST(ConvertFile, SmallTables)
{
    const std::string one = "1.000000000000e+00";
    const std::string two = "2.000000000000e+00";
    const std::string three = "3.000000000000e+00";
    struct Case {
        const char* what;
        std::string bytes;
        std::int32_t sl;
        DataType typl;
        std::string table;
        std::string summary;
    };
    // The raw long bytes are little-endian: 39 30 00 00 is 0x3039, or 12345. That string needs its
    // explicit length 12, since it holds zero bytes.
    const Case cases[] = {
        {"empty input", "", 2, Double, "", summary(0, 0)},
        {"unfinished last row", zeb_doubles({1, 2, 3, 1, 2}), 2, Double,
         one + "\t" + two + "\r\n" + three + "\t" + one + "\r\n" + two + "\t", summary(5, 2)},
        {"whole rows end in CR LF", zeb_doubles({1, 2, 3, 1, 2, 3}), 3, Double,
         one + "\t" + two + "\t" + three + "\r\n" + one + "\t" + two + "\t" + three + "\r\n",
         summary(6, 2)},
        {"one column", zeb_doubles({1, 2}), 1, Double, one + "\r\n" + two + "\r\n", summary(2, 2)},
        {"fragment after the last value", zeb_doubles({1}) + "\x01\x02\x03\x04", 2, Double,
         one + "\t", summary(1, 0)},
        {"fragment only", "\x01\x02\x03", 1, Long, "", summary(0, 0)},
        {"long bytes", std::string("\xff\xff\xff\xff\x00\x00\x00\x80\x39\x30\x00\x00", 12), 3,
         Long, "-1\t-2147483648\t12345\r\n", summary(3, 1)},
        {"more columns than values", zeb_longs({7, 8}), 2147483647, Long, "7\t8\t",
         summary(2, 0)},
    };
    for (const Case& c : cases) {
        Outcome got = convert(c.bytes, c.sl, c.typl);
        EXPECT_EQ(got.table, c.table) << c.what;
        // The leading line feed makes the summary start its own line.
        EXPECT_TRUE(got.console.ends_with("\n" + c.summary)) << c.what << "\n" << got.console;
    }
}

TEST(ConvertFile, ReportsOpenedCreatedAndWritten)
{
    ScratchDir dir;
    write_file(dir.path("a.zeb"), zeb_doubles({1, 2, 3, 4, 5}));
    EXPECT_EQ(printed_by_convert_file(dir.path("a.zeb"), dir.path("b c.txt"), 3, Double),
              "Otevren soubor " + dir.path("a.zeb") + "\nVytvoren soubor " + dir.path("b c.txt") +
                  "\n" + summary(5, 1));
}

// Large enough to cross every buffer boundary many times, with values split
// between reads.
TEST(ConvertFile, LargeFilesMatchTheItemsOneByOne)
{
    std::mt19937_64 random(12345);
    std::vector<double> doubles(300001);
    for (double& d : doubles) {
        // Redraws NaNs, the only values unequal to themselves; infinities stay in.
        do
            d = std::bit_cast<double>(random());
        while (d != d);
    }
    // 300001 values in 3 columns leave one over after 100000 rows, so the unfinished row is
    // covered here too.
    Outcome got = convert(zeb_doubles(doubles), 3, Double);
    EXPECT_EQ(difference(got.table, table_of(items_of(zeb_doubles(doubles), Double), 3)), "");
    EXPECT_TRUE(got.console.ends_with(summary(300001, 100000)));

    std::vector<int> longs(700001);
    for (int& l : longs)
        l = static_cast<int>(random());
    got = convert(zeb_longs(longs), 7, Long);
    EXPECT_EQ(difference(got.table, table_of(items_of(zeb_longs(longs), Long), 7)), "");
    EXPECT_TRUE(got.console.ends_with(summary(700001, 100000)));
}

TEST(ConvertFile, InputThatCannotBeOpenedLeavesTheOutputAlone)
{
    ScratchDir dir;
    write_file(dir.path("out.txt"), "keep me");
    std::filesystem::create_directory(dir.path("folder"));
    for (const std::string& input : {dir.path("missing.zeb"), dir.path("folder")}) {
        EXPECT_EQ(printed_by_convert_file(input, dir.path("out.txt"), 2, Double),
                  "Chyba: nelze otevrit soubor " + input + "\n");
        EXPECT_EQ(read_file(dir.path("out.txt")), "keep me");
        printed_by_convert_file(input, dir.path("new.txt"), 2, Double);
        EXPECT_FALSE(file_exists(dir.path("new.txt")));
    }
}

TEST(ConvertFile, ExistingOutputIsEmptiedFirst)
{
    ScratchDir dir;
    write_file(dir.path("in.zeb"), zeb_longs({1}));
    write_file(dir.path("out.txt"), std::string(1000, 'x'));
    printed_by_convert_file(dir.path("in.zeb"), dir.path("out.txt"), 1, Long);
    EXPECT_EQ(read_file(dir.path("out.txt")), "1\r\n");
}

}  // namespace
