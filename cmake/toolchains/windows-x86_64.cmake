# Windows x64, with Debian's MinGW-w64 cross compiler (the posix variant, for
# std::thread): cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-x86_64.cmake
set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
# GCC keeps the stack 16-byte aligned on Windows: spilled AVX2 registers must
# not be moved with aligned stores.
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
