// The floor under a conversion's time: writing as many bytes as its table into a
// new file, and nothing else. One warm 1 MiB buffer goes out in 1 MiB writes,
// through the converter's own table writer: its blocks reserved ahead of the
// writes, and the unused rest given back at the end.
//
//   write_floor FILE BYTES

#include "conversion/table_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t BUFFER_BYTES = std::size_t{1} << 20;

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

    TableFile table;
    if (create_table(table, argv[1], NO_FILE) != 0) {
        std::fprintf(stderr, "write_floor: cannot create %s\n", argv[1]);
        return 1;
    }
    while (table.size < total) {
        const auto chunk = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(BUFFER_BYTES), total - table.size));
        const FormattedItems bytes = {buffer, chunk, 0};
        if (write_to_table(table, &bytes, 1) != 0) {
            std::fprintf(stderr, "write_floor: cannot write %s\n", argv[1]);
            return 1;
        }
    }
    return close_table(table) == 0 ? 0 : 1;
}
