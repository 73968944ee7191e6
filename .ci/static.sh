#!/usr/bin/env bash
# CI: clang-tidy with the checks of .clang-tidy (tests/.clang-tidy for the
# tests) and cppcheck with the set below, over every C++ source of the project,
# the fuzz targets included; shellcheck over the CI scripts. Any warning fails
# the step.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake make clang-14 libclang-rt-14-dev clang-tidy-14 cppcheck libgtest-dev \
    g++-mingw-w64-x86-64-posix g++-i686-linux-gnu shellcheck wasi-libc libc++-dev-wasm32 \
    libclang-rt-dev-wasm32

# A source belongs to one system or to all: a system's own end in
# -SYSTEM.cpp (SYSTEM as QUIRVEN_SYSTEM names it), and its run-time lies in
# platform/SYSTEM/. The Windows ones are analysed against MinGW-w64's headers,
# the DOS ones with the DOS build's flags, the WASI ones, with the formatters
# of WebAssembly's SIMD128, with the WASI build's, the POSIX ones and those of
# all systems against Linux's.
system_sources() {
    git ls-files "*-$1.cpp" "platform/$1/*.cpp"
}
mapfile -t windows_sources < <(system_sources win32)
mapfile -t dos_sources < <(system_sources dos)
mapfile -t wasi_sources < <(system_sources wasi; git ls-files '*_simd128.cpp')
mapfile -t sources < <(git ls-files '*.cpp' |
    grep -vxF -f <(printf '%s\n' "${windows_sources[@]}" "${dos_sources[@]}" "${wasi_sources[@]}"))
# The files of a system that none of the analyses below takes would be taken
# for POSIX ones.
others=$(printf '%s\n' "${sources[@]}" | grep -E -e '-[a-z0-9_]+\.cpp$' | grep -v -e '-posix\.cpp$' || true)
[ -z "$others" ] || fail "no analysis here for the system of:"$'\n'"$others"

# The compile commands of a configuration that holds every source.
cmake -S . -B build-static -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DQUIRVEN_FUZZ=ON >/dev/null
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build-static --quiet 2>/dev/null

cmake -S . -B build-static-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/windows-x86_64.cmake \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DQUIRVEN_TESTS=ON >/dev/null
# clang, unlike g++, needs to be told MinGW-w64's target and C++ headers.
mingw_cxx=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)/include/c++
windows_args=(--extra-arg-before=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
for dir in "$mingw_cxx" "$mingw_cxx/x86_64-w64-mingw32" "$mingw_cxx/backward"; do
    windows_args+=("--extra-arg=-isystem$dir")
done
printf '%s\n' "${windows_sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build-static-windows --quiet "${windows_args[@]}" 2>/dev/null

cmake -S . -B build-static-dos -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/dos.cmake \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
printf '%s\n' "${dos_sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build-static-dos --quiet 2>/dev/null

cmake -S . -B build-static-wasi -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasi.cmake \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# For wasm32, clang-tidy 14 takes the extern arrays that powers_of_ten.h
# declares for statics of the header that may be initialised at run time.
printf '%s\n' "${wasi_sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build-static-wasi --quiet \
        --checks=-bugprone-dynamic-static-initializers 2>/dev/null

# cppcheck's checks, less:
#   useStlAlgorithm: plain loops are this code's style
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
    --library=posix,googletest --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" -I . \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
    "${sources[@]}" "${dos_sources[@]}" "${wasi_sources[@]}"
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
    --library=windows,googletest --inline-suppr --error-exitcode=1 --quiet -I . -D_WIN32 \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
    "${windows_sources[@]}"
# The CI scripts, with what they source.
shellcheck -x .ci/run .ci/*.sh .ci/lib/*.sh
echo "static checks: $((${#sources[@]} + ${#windows_sources[@]} + ${#dos_sources[@]} + ${#wasi_sources[@]})) sources, no warnings"
