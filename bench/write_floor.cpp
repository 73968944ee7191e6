// The floor under a conversion's time: writing as many bytes as its table into a
// new file, and nothing else. One warm 1 MiB buffer goes out in 1 MiB writes,
// with the file's blocks reserved in the converter's 8 MiB steps and the unused
// rest given back at the end, through the same platform layer as the converter.
//
//   write_floor FILE BYTES

#include "conversion/platform/files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;
constexpr std::int64_t RESERVE_STEP = std::int64_t{8} << 20;

char buffer[BUFFER_BYTES];

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_floor FILE BYTES\n");
        return 2;
    }
    const std::int64_t total = std::strtoll(argv[2], nullptr, 10);
    // Table-like bytes, and every page of the buffer touched before the first write.
    const char item[] = "-1.234567890123e+00\t";
    for (std::size_t at = 0; at < BUFFER_BYTES; ++at)
        buffer[at] = item[at % (sizeof item - 1)];

    FileHandle file = open_table(argv[1]);
    if (file == NO_FILE || cut_file(file, 0) != 0) {
        std::fprintf(stderr, "write_floor: cannot create %s\n", argv[1]);
        return 1;
    }
    std::int64_t size = 0;
    std::int64_t reserved = 0;
    bool reserving = identity_of(file).regular;
    while (size < total) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(BUFFER_BYTES), total - size));
        if (reserving && size + static_cast<std::int64_t>(chunk) > reserved) {
            reserving = reserve_blocks(file, reserved, RESERVE_STEP) == 0;
            reserved += RESERVE_STEP;
        }
        if (write_all(file, buffer, chunk) != chunk) {
            std::fprintf(stderr, "write_floor: cannot write %s\n", argv[1]);
            return 1;
        }
        size += static_cast<std::int64_t>(chunk);
    }
    if (reserved > size && cut_file(file, size) != 0) {
        // Only unused blocks past the end stay reserved, as in the converter.
    }
    return close_file(file) == 0 ? 0 : 1;
}
