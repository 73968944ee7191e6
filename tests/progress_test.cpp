// The texts of the line of progress: the input done, in per cent of the whole
// where its size is known, and the rate, each in the unit that gives it four
// digits or fewer. When the line is shown is tested on a pseudo-terminal
// (progress_test-posix.cpp).

#include "conversion/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(ProgressText, AmountsAndRates)
{
    struct Case {
        std::int64_t done;
        std::int64_t total;  // -1: not known
        std::int64_t milliseconds;
        const char* text;
    };
    const Case cases[] = {
        {2065000, -1, 1000, "Zpracovano 2065 kB, 2065 kB/s"},
        {999, -1, 1000, "Zpracovano 0 kB, 0 kB/s"},
        {9999999, -1, 1000, "Zpracovano 9999 kB, 9999 kB/s"},
        {10000000, -1, 1000, "Zpracovano 10 MB, 10 MB/s"},
        {9999999999, -1, 3000, "Zpracovano 9999 MB, 3333 MB/s"},
        {12345678901234, -1, 1250, "Zpracovano 12345 GB, 9876 GB/s"},
        // A slow DOS disk.
        {1300000, -1, 2600, "Zpracovano 1300 kB, 500 kB/s"},
        {450000000, 1000000000, 1500, "Zpracovano 45 % z 1000 MB, 300 MB/s"},
        {999999999, 1000000000, 1000, "Zpracovano 99 % z 1000 MB, 999 MB/s"},
        {3000, 8000, 1100, "Zpracovano 37 % z 8 kB, 2 kB/s"},
        // A file that grew while it was read.
        {9000, 8000, 1000, "Zpracovano 100 % z 8 kB, 9 kB/s"},
        {0, 0, 1000, "Zpracovano 100 % z 0 kB, 0 kB/s"},
        {(std::int64_t{1} << 40) * 5, std::int64_t{1} << 43, 60000,
         "Zpracovano 62 % z 8796 GB, 91 GB/s"},
    };
    for (const Case& c : cases) {
        char text[PROGRESS_TEXT_BYTES];
        const std::size_t size = progress_text(text, c.done, c.total, c.milliseconds);
        EXPECT_EQ(std::string(text, size), c.text);
    }
}

}  // namespace
