#!/usr/bin/env bash
# CI: the converter on a processor without AVX2, emulated by qemu-user as a
# Nehalem. The tests that convert in-process then take the one-at-a-time and
# SSE2 paths for every value, in blocks of every shape, and the samples must
# convert to their tables.
# Uses the build of the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages qemu-user

without_avx2=(qemu-x86_64 -cpu Nehalem)
report=$("${without_avx2[@]}" build/tests/quirven_tests \
    --gtest_filter='ConvertFile.*:Pipeline.*:DoubleItem*:LongItem*' 2>&1) || {
    echo "$report"
    exit 1
}
# Proof that the emulated processor lacks AVX2: its own tests skip.
grep -q 'SKIPPED \] DoubleItemsAvx2' <<<"$report"
grep -q 'SKIPPED \] LongItemsAvx2' <<<"$report"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${without_avx2[@]}" build/quirven -fic examples/measurement.zeb -foc "$work/measurement.txt" \
    -sl 2 -typl 0 >/dev/null
"${without_avx2[@]}" build/quirven -fic examples/counts.zeb -foc "$work/counts.txt" \
    -sl 3 -typl 1 >/dev/null
cmp examples/measurement.txt "$work/measurement.txt"
cmp examples/counts.txt "$work/counts.txt"
echo "without AVX2: $(grep -c '^\[       OK \]' <<<"$report") tests pass, the samples convert"
