#include "platform/names.h"

#include <cstring>

// A DOS name is bytes of a code page in which every byte is one character.
std::size_t typed_length(const char* name)
{
    return std::strlen(name);
}
