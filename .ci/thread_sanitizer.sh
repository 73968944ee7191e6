#!/usr/bin/env bash
# CI: the tests of the pipeline and of the conversions that run it, built with
# ThreadSanitizer (-DQUIRVEN_TSAN=ON): a data race, a lock-order inversion or a
# thread left running fails the step. The programs the tests start are
# instrumented too; their reports go to files, shown here.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages cmake make clang-14 libclang-rt-14-dev libgtest-dev

cmake -S . -B build-tsan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DQUIRVEN_TSAN=ON -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-tsan -j "$(nproc)" --target quirven quirven_tests

reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
export TSAN_OPTIONS="log_path=$reports/report:halt_on_error=1:second_deadlock_stack=1"
status=0
build-tsan/tests/quirven_tests --gtest_filter='Pipeline.*:ConvertFile.*:Faults.*' --gtest_brief=1 ||
    status=1
for report in "$reports"/report*; do
    [ -e "$report" ] || continue
    status=1
    echo "=== $report"
    cat "$report"
done
[ $status -ne 0 ] || echo "thread sanitizer: the pipeline's tests run clean"
exit $status
