#include "platform/names.h"

#include <cstring>

// A WASI name is the UTF-8 that the host hands over, and is measured in bytes,
// as on Linux, whose program the web page's is compared with.
std::size_t typed_length(const char* name)
{
    return std::strlen(name);
}
