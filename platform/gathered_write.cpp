#include "platform/gathered_write.h"

#include <algorithm>

std::size_t write_gathered(FileHandle file, const Span* spans, std::size_t count, GatherCall call)
{
    std::size_t done = 0;
    std::size_t offset = 0;  // into spans[0], written already
    std::size_t taken = 0;   // by the last call, not yet passed over
    for (;;) {
        // Past the spans that the last call finished, and into the next as far
        // as it got.
        while (count > 0 && taken >= spans[0].size - offset) {
            taken -= spans[0].size - offset;
            offset = 0;
            ++spans;
            --count;
        }
        offset += taken;
        if (count == 0)
            return done;
        Span parts[MOST_SPANS_A_CALL];
        const std::size_t n = std::min(count, MOST_SPANS_A_CALL);
        for (std::size_t i = 0; i < n; ++i)
            parts[i] = spans[i];
        parts[0] = {static_cast<const char*>(spans[0].data) + offset, spans[0].size - offset};
        const std::int64_t written = call(file, parts, n);
        if (written <= 0)
            return done;
        done += static_cast<std::size_t>(written);
        taken = static_cast<std::size_t>(written);
    }
}
