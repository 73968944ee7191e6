// The input read in place from windows of a mapping, where a file cut short
// makes reading past its new end a bus error: read_in_place ends at such a
// fault in its window alone, and every other bus error ends the program as it
// would without the converter's handler.

#include "platform/mapped_input.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// Bytes of a window read in place, summed.
struct Reading {
    const MappedWindow* window;
    std::size_t bytes;
    unsigned sum;
};

void sum_bytes(void* context)
{
    Reading& reading = *static_cast<Reading*>(context);
    for (std::size_t i = 0; i < reading.bytes; ++i)
        reading.sum += reading.window->data[i];
}

// Stands for a handler that the program had before it read in place.
void bus_handler_before(int /*signal*/) {}

// A window of four pages of a file cut to one and a half: reading up to the end
// of the page at the cut works, that page's rest reading as zeros; reading past
// it ends read_in_place alone, again and again; and SIGBUS does afterwards what
// it did before.
TEST(MappedInput, ReadingInPlaceFromAFileCutShort)
{
    ScratchDir dir;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    write_file(dir.path("in.zeb"), std::string(4 * page, '\x01'));
    const int fd = open(dir.path("in.zeb").c_str(), O_RDONLY);
    MappedWindow window;
    const int mapped = fd < 0 ? -1 : map_window(fd, 0, 4 * page, window);
    const int cut = truncate(dir.path("in.zeb").c_str(), static_cast<off_t>(page + page / 2));
    const bool held = fd >= 0 && holds_bytes_up_to(fd, static_cast<std::int64_t>(2 * page));
    if (fd >= 0)
        close(fd);  // the mapping keeps the file
    ASSERT_EQ(mapped, 0);
    ASSERT_EQ(cut, 0);
    EXPECT_FALSE(held);

    struct sigaction earlier = {};
    earlier.sa_handler = bus_handler_before;
    struct sigaction before = {};
    ASSERT_EQ(sigaction(SIGBUS, &earlier, &before), 0);
    begin_reading_in_place();
    const struct {
        std::size_t bytes;
        int status;
        std::size_t sum;
    } cases[] = {
        {page, 0, page},
        {2 * page, 0, page + page / 2},
        {3 * page, -1, 0},
        {page / 2, 0, page / 2},
        {4 * page, -1, 0},
    };
    for (const auto& c : cases) {
        Reading reading = {&window, c.bytes, 0};
        EXPECT_EQ(read_in_place(window, sum_bytes, &reading), c.status) << c.bytes << " bytes";
        if (c.status == 0) {
            EXPECT_EQ(reading.sum, c.sum) << c.bytes << " bytes";
        }
    }
    end_reading_in_place();
    struct sigaction after = {};
    ASSERT_EQ(sigaction(SIGBUS, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, bus_handler_before);
    unmap_window(window);
}

// Faults that are not of reading a window inside read_in_place end the process
// as they would without its handler: in another mapping, in a window outside
// read_in_place, and after end_reading_in_place.
TEST(MappedInput, OtherBusErrorsStillEndTheProgram)
{
    ScratchDir dir;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    write_file(dir.path("a"), std::string(2 * page, '\x01'));
    write_file(dir.path("b"), std::string(2 * page, '\x01'));
    const int a = open(dir.path("a").c_str(), O_RDONLY);
    const int b = open(dir.path("b").c_str(), O_RDONLY);
    MappedWindow in_a;
    MappedWindow in_b;
    const bool mapped = map_window(a, 0, 2 * page, in_a) == 0 && map_window(b, 0, 2 * page, in_b) == 0;
    close(a);
    close(b);
    ASSERT_TRUE(mapped);
    ASSERT_EQ(truncate(dir.path("b").c_str(), 1), 0);
    enum Fault { IN_ANOTHER_MAPPING, OUTSIDE_READ_IN_PLACE, AFTER_THE_END };
    for (Fault fault : {IN_ANOTHER_MAPPING, OUTSIDE_READ_IN_PLACE, AFTER_THE_END}) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            // What SIGBUS does here is what the system does: not a sanitizer's
            // report. A fault passed over would come again and again.
            std::signal(SIGBUS, SIG_DFL);
            alarm(20);
            begin_reading_in_place();
            Reading reading = {&in_b, 2 * page, 0};
            if (fault == IN_ANOTHER_MAPPING) {
                read_in_place(in_a, sum_bytes, &reading);
            } else {
                if (fault == AFTER_THE_END)
                    end_reading_in_place();
                sum_bytes(&reading);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS)
            << "case " << fault << ", status " << status;
    }
    unmap_window(in_a);
    unmap_window(in_b);
}

}  // namespace
