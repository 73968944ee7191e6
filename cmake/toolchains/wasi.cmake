# WebAssembly for WASI (wasm32-wasi), the converter of the web page (web/), with
# Debian's clang 14, its linker and its WASI C library and C++ library (clang-14
# lld-14 wasi-libc libc++-dev-wasm32 libclang-rt-dev-wasm32):
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasi.cmake
#
# The program is one .wasm module that a WASI host runs: node's node:wasi, or
# the page's own in-memory host (web/wasi_host.js). It has one thread, maps
# nothing and gets no signals, as on DOS.
set(CMAKE_SYSTEM_NAME WASI)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
# cmake/Platform/WASI.cmake: what CMake 3.25 does not know of the system.
list(APPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/..")
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# WASI has no exceptions to unwind: the C++ library is built without them.
# The vector instructions of SIMD128 serve the item formatters.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -msimd128")
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The page carries the program: no names or debugging sections in it.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-Wl,--strip-all")
