/*
 * Formats one integer with the two-item digit pass, zero filling the spare half.
 */
#include "conversion/items/long_item.h"

char* write_long_item(char* out, std::int32_t value)
{
    LongText text;
    LongText unused;
    long_texts(value, 0, text, unused);
    return write_long_text(out, text);
}
