// Writes of ready blocks that end on multiples of an alignment of the table:
// what they leave of the blocks, and the items they count.

#include "conversion/table_writer.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

TEST(TableWriter, AlignedWritesLeaveTheRestForLater)
{
    // 100,000 items of two bytes, and one of ten: 200,010 bytes, in three
    // blocks, the first written in part already.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += i % 2 == 0 ? "7\t" : "8\n";
    text += "123456789\t";
    const std::vector<FormattedItems> blocks = {
        {text.data(), 70000, 35000}, {text.data() + 70000, 0, 0}, {text.data() + 70000, 130010, 65001}};
    const std::size_t before = 1000;  // of the first block, with its 500 items
    struct Case {
        const char* what;
        std::size_t alignment;
        std::size_t given;        // of the three blocks
        std::size_t written;      // bytes of the three blocks, done included
        std::size_t left_blocks;  // not yet written whole
        bool regular;
        bool whole;
    };
    const Case cases[] = {
        {"a regular file", 65536, 3, 196608, 1, true, false},
        {"a regular file, past an empty block", 131072, 3, 131072, 1, true, false},
        {"a regular file, inside the first block", 32768, 1, 65536, 1, true, false},
        {"a regular file, every byte", 1, 3, 200010, 0, true, false},
        {"a regular file, fewer bytes than the alignment", 262144, 3, before, 3, true, false},
        {"a regular file, written whole", 65536, 3, 200010, 0, true, true},
        {"no regular file", 65536, 3, 200010, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string name = c.regular ? dir.path("out.txt") : null_device();
        TableFile table;
        ASSERT_EQ(create_table(table, name.c_str(), NO_FILE), 0);
        // The first bytes of the first block, written before: their items
        // count once the block is whole.
        const FormattedItems head = {text.data(), before, 0};
        ASSERT_EQ(write_to_table(table, &head, 1), 0);
        table.write_alignment = c.alignment;
        ReadyBlocks ready = {blocks.data(), c.given, before};
        ASSERT_EQ(write_ready(table, ready, c.whole), 0);
        EXPECT_EQ(table.size, static_cast<std::int64_t>(c.written));
        EXPECT_EQ(ready.count, c.left_blocks);
        EXPECT_EQ(ready.blocks, blocks.data() + c.given - c.left_blocks);
        // The items of the blocks written whole.
        std::int64_t counted = 0;
        for (std::size_t i = 0; i < c.given - c.left_blocks; ++i)
            counted += blocks[i].count;
        EXPECT_EQ(table.items, counted);
        if (ready.count > 0) {
            const std::size_t start = static_cast<std::size_t>(ready.blocks[0].text - text.data());
            EXPECT_EQ(start + ready.done, c.written);
        }
        // The rest, and the blocks not given.
        ready.count = static_cast<std::size_t>(blocks.data() + blocks.size() - ready.blocks);
        ASSERT_EQ(write_ready(table, ready, true), 0);
        EXPECT_EQ(ready.count, 0u);
        EXPECT_EQ(table.items, 100001);
        EXPECT_EQ(close_table(table), 0);
        if (c.regular) {
            EXPECT_EQ(read_file(name), text);
        }
    }
}

}  // namespace
