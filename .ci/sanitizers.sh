#!/usr/bin/env bash
# CI: the whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer. The programs that the tests start are
# instrumented too; their reports go to files, shown here, since their standard
# error is the tests' to check.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages cmake make clang-14 libclang-rt-14-dev libgtest-dev

# Optimised a little, for speed; debug information, for the reports.
cmake -S . -B build-sanitize -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQUIRVEN_SANITIZE=ON -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-sanitize -j

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export ASAN_OPTIONS="log_path=$reports/report:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" || status=1
for report in "$reports"/report*; do
    [ -e "$report" ] || continue
    status=1
    echo "=== $report"
    cat "$report"
done
exit $status
