#include "conversion/long_item.h"

#include <charconv>

char* write_long_item(char* out, std::int32_t value)
{
    return std::to_chars(out, out + MAX_LONG_ITEM, value).ptr;
}
