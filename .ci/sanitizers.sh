#!/usr/bin/env bash
# CI: the whole test suite once more, built with AddressSanitizer and
# UndefinedBehaviorSanitizer; then the tests of the pipeline and of the
# conversions that run it, built with ThreadSanitizer (a data race, a lock-order
# inversion or a thread left running fails the step). The programs that the
# tests start are instrumented too; their reports go to files, shown here,
# since their standard error is the tests' to check.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake make clang-14 libclang-rt-14-dev libgtest-dev

status=0

# Configures build folder $1 with clang and the options after it, optimised a
# little, for speed, with debug information, for the reports.
configure() {
    local build=$1
    shift
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQUIRVEN_WERROR=ON "$@" >/dev/null
}

# Shows and removes the reports in the folder REPORTS; fails when there was one.
#   show_reports REPORTS
show_reports() {
    local report found=0
    for report in "$1"/report*; do
        [ -e "$report" ] || continue
        found=1
        echo "=== $report"
        cat "$report"
        rm -f "$report"
    done
    return $found
}

configure build-sanitize -DQUIRVEN_SANITIZE=ON
cmake --build build-sanitize -j
ASAN_OPTIONS="log_path=$scratch/report:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1" \
UBSAN_OPTIONS="log_path=$scratch/report:print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" --timeout 600 || status=1
show_reports "$scratch" || status=1

configure build-tsan -DQUIRVEN_TSAN=ON
cmake --build build-tsan -j "$(nproc)" --target quirven quirven_tests
TSAN_OPTIONS="log_path=$scratch/report:halt_on_error=1:second_deadlock_stack=1" \
    build-tsan/tests/quirven_tests --gtest_filter='Pipeline.*:ConvertFile.*:Faults.*:MappedInput.*' --gtest_brief=1 ||
    status=1
show_reports "$scratch" || status=1
[ $status -ne 0 ] || echo "sanitizers: the suite runs clean, and the pipeline's tests under ThreadSanitizer"
exit $status
