#include "platform/names.h"

// A character is a lead byte and the continuation bytes that its high bits
// announce (UTF-8); a byte out of place counts as a character of its own, so
// that no text counts as shorter than a quarter of its bytes.
std::size_t typed_length(const char* name)
{
    std::size_t characters = 0;
    int left = 0;  // continuation bytes that the current character still takes
    for (const char* p = name; *p != 0; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if ((byte & 0xC0u) == 0x80u && left > 0) {
            --left;
            continue;
        }
        ++characters;
        left = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
    }
    return characters;
}
