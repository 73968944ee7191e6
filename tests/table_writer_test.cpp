// Writes that end on multiples of an alignment of the table: what they leave,
// and the items they count.

#include "conversion/table_writer.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(TableWriter, AlignedWritesLeaveTheRestForLater)
{
    // 100,000 items of two bytes, and one of ten: 200,010 bytes.
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += i % 2 == 0 ? "7\t" : "8\n";
    text += "123456789\t";
    const FormattedItems all = {text.data(), text.size(), 100001};
    struct Case {
        const char* what;
        bool regular;
        std::size_t alignment;
        std::size_t left;
    };
    const Case cases[] = {
        {"a regular file", true, 65536, 200010 - 196608},
        {"a regular file, every byte", true, 1, 0},
        {"a regular file, fewer bytes than the alignment", true, 262144, 200010},
        {"no regular file", false, 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string name = c.regular ? dir.path("out.txt") : null_device();
        TableFile table;
        ASSERT_EQ(create_table(table, name.c_str(), NO_FILE), 0);
        table.write_alignment = c.alignment;
        FormattedItems rest;
        ASSERT_EQ(write_aligned(table, all, rest), 0);
        EXPECT_EQ(rest.size, c.left);
        EXPECT_EQ(rest.text, text.data() + text.size() - c.left);
        EXPECT_EQ(table.size, static_cast<std::int64_t>(text.size() - c.left));
        // The items whose separator was written.
        const std::string written = text.substr(0, text.size() - c.left);
        EXPECT_EQ(table.items, whole_items(written));
        EXPECT_EQ(table.items + rest.count, 100001);
        if (rest.size > 0) {
            ASSERT_EQ(write_to_table(table, &rest, 1), 0);
        }
        EXPECT_EQ(table.items, 100001);
        EXPECT_EQ(close_table(table), 0);
        if (c.regular) {
            EXPECT_EQ(read_file(name), text);
        }
    }
}

}  // namespace
