// The gathered write under calls that take less than they are given, as a pipe's
// writes do while the process is stopped and continued: every byte must reach
// the file once, in order, however the short writes fall among the spans.

#include "platform/gathered_write.h"
#include "tests/table_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The system as the test plays it: each call takes at most the next of takes
// (all it is given once they run out; 0 or less refuses), into written.
struct System {
    std::vector<std::int64_t> takes;
    std::size_t calls = 0;
    std::string written;
    std::size_t most_spans = 0;
};
System system_under_test;

std::int64_t short_call(FileHandle /*file*/, const Span* spans, std::size_t count)
{
    System& system = system_under_test;
    system.most_spans = std::max(system.most_spans, count);
    std::int64_t left = system.calls < system.takes.size() ? system.takes[system.calls] : INT64_MAX;
    ++system.calls;
    if (left <= 0)
        return left;
    std::int64_t taken = 0;
    for (std::size_t i = 0; i < count && left > 0; ++i) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(spans[i].size)));
        system.written.append(static_cast<const char*>(spans[i].data), n);
        left -= static_cast<std::int64_t>(n);
        taken += static_cast<std::int64_t>(n);
    }
    return taken;
}

TEST(GatheredWrite, ShortWritesThatGoOn)
{
    // Spans of several sizes, an empty one among them, and bytes that tell
    // where each came from.
    std::vector<std::string> texts;
    for (std::size_t size : {5, 0, 7, 300, 1, 40})
        texts.emplace_back(std::string(size, static_cast<char>('a' + texts.size())));
    std::vector<std::string> many;  // more spans than one call takes
    for (std::size_t i = 0; i < 3 * MOST_SPANS_A_CALL + 5; ++i)
        many.emplace_back(std::string(1 + i % 7, static_cast<char>('A' + i % 26)));

    struct Case {
        const char* what;
        const std::vector<std::string>& spans;
        std::vector<std::int64_t> takes;
        std::size_t taken;  // bytes in all, or ALL of them
    };
    constexpr std::size_t ALL = SIZE_MAX;
    const Case cases[] = {
        {"all at once", texts, {}, ALL},
        {"short inside the first span", texts, {3}, ALL},
        {"twice short inside one span", texts, {20, 10, 10, 10}, ALL},
        {"short at the end of a span", texts, {5, 7}, ALL},
        {"short across several spans", texts, {13, 2, 250}, ALL},
        {"a byte a call", texts, std::vector<std::int64_t>(400, 1), ALL},
        {"refused after a short write", texts, {13, 0}, 13},
        {"failed after two short writes", texts, {13, 100, -1}, 113},
        {"more spans than a call takes", many, {}, ALL},
        {"more spans, short writes among them", many, {17, 1, 60, 3, 2}, ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Span> spans;
        std::string whole;
        for (const std::string& text : c.spans) {
            spans.push_back({text.data(), text.size()});
            whole += text;
        }
        system_under_test = System{};
        system_under_test.takes = c.takes;
        const std::size_t done = write_gathered(NO_FILE, spans.data(), spans.size(), short_call);
        const std::size_t expected = c.taken == ALL ? whole.size() : c.taken;
        EXPECT_EQ(done, expected);
        EXPECT_EQ(difference(system_under_test.written, whole.substr(0, expected)), "");
        EXPECT_LE(system_under_test.most_spans, MOST_SPANS_A_CALL);
    }
}

}  // namespace
