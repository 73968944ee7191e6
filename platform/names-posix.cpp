#include "platform/names.h"

#include <cstring>

// A name is the bytes that the system takes, whatever they encode.
std::size_t typed_length(const char* name)
{
    return std::strlen(name);
}
