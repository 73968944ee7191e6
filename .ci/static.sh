#!/usr/bin/env bash
# CI: clang-tidy with the checks of .clang-tidy (tests/.clang-tidy for the
# tests) and cppcheck with the set below, over every C++ source of the project,
# the fuzz targets included. Any warning fails the step.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages cmake make clang-14 libclang-rt-14-dev clang-tidy-14 cppcheck libgtest-dev

mapfile -t sources < <(git ls-files '*.cpp')

# The compile commands of a configuration that holds every source.
cmake -S . -B build-static -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DQUIRVEN_FUZZ=ON >/dev/null
printf '%s\n' "${sources[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p build-static --quiet 2>/dev/null

# cppcheck's checks, less:
#   useStlAlgorithm: plain loops are this code's style
cppcheck --enable=warning,style,performance,portability --std=c++20 --language=c++ \
    --library=posix,googletest --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" -I . \
    --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
    "${sources[@]}"
echo "static checks: ${#sources[@]} sources, no warnings"
