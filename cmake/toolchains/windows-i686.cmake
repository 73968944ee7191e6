# Windows x86, 32-bit, with Debian's MinGW-w64 cross compiler (the posix
# variant, for std::thread): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-i686.cmake
set(mingw_triple i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
