// The functions of the C library that the program and the code the compiler
// generates call (GCC asks every freestanding program for memcpy, memmove,
// memset and memcmp, whether or not this build's code calls each). Each works within the program's data segment, where no object
// reaches 64 KiB, so the string instructions' 16-bit counts and offsets hold.
// Those that copy or fill are string instructions, which no optimiser turns
// into a call to the function itself.

#include <cstddef>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t size)
{
    void* to = destination;
    __asm__ volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(size) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, std::size_t size)
{
    if (destination <= source)
        return memcpy(destination, source, size);
    // Backwards, from the last byte, when the destination overlaps the end.
    char* to = static_cast<char*>(destination) + size - 1;
    const char* from = static_cast<const char*>(source) + size - 1;
    __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
    return destination;
}

void* memset(void* destination, int value, std::size_t size)
{
    void* to = destination;
    __asm__ volatile("rep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, std::size_t size)
{
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < size; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

std::size_t strlen(const char* text)
{
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

int strcmp(const char* a, const char* b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (; *x != '\0' && *x == *y; ++x, ++y) {
    }
    return *x == *y ? 0 : *x < *y ? -1 : 1;
}

char* strchr(const char* text, int c)
{
    for (;; ++text) {
        if (*text == static_cast<char>(c))
            return const_cast<char*>(text);
        if (*text == '\0')
            return nullptr;
    }
}

}  // extern "C"
