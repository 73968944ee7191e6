#!/usr/bin/env bash
# CI: the converter on processors that lack the fastest paths, emulated by
# qemu-user: a Nehalem, without AVX2, where the tests that convert in-process
# take the one-at-a-time and SSE2 paths for every value, and a Haswell, with
# AVX2 but no AVX-512, where they take the AVX2 paths. The samples must convert
# to their tables on both. This machine's own processor runs whatever paths it
# has in the main test run. Uses the build of the README's test command.
set -euo pipefail
cd "$(dirname "$0")/.."

# shellcheck source=.ci/install.sh
. .ci/install.sh
install_packages qemu-user

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run_on MODEL SKIPPED... -- RUN...: the tests and samples on the emulated MODEL;
# the suites named SKIPPED must skip (proof that the processor lacks their
# instructions), those named RUN must run.
run_on() {
    local model=$1
    shift
    local emulated=(qemu-x86_64 -cpu "$model")
    local report
    report=$("${emulated[@]}" build/tests/quirven_tests \
        --gtest_filter='ConvertFile.*:Pipeline.*:DoubleItem*:LongItem*' 2>&1) || {
        echo "$report"
        exit 1
    }
    local skipping=1
    for suite in "$@"; do
        if [ "$suite" = "--" ]; then
            skipping=0
        elif [ $skipping -eq 1 ]; then
            grep -q "SKIPPED \] $suite\." <<<"$report"
        else
            grep -q "OK \] $suite\." <<<"$report"
        fi
    done
    # qemu's notes on the model's features it does not emulate go to standard error.
    "${emulated[@]}" build/quirven -fic examples/measurement.zeb -foc "$work/measurement.txt" \
        -sl 2 -typl 0 >/dev/null 2>&1
    "${emulated[@]}" build/quirven -fic examples/counts.zeb -foc "$work/counts.txt" \
        -sl 3 -typl 1 >/dev/null 2>&1
    cmp examples/measurement.txt "$work/measurement.txt"
    cmp examples/counts.txt "$work/counts.txt"
    echo "$model: $(grep -c '^\[       OK \]' <<<"$report") tests pass, the samples convert"
}

run_on Nehalem DoubleItemsAvx2 LongItemsAvx2 DoubleItemsAvx512 LongItemsAvx512
run_on Haswell DoubleItemsAvx512 LongItemsAvx512 -- DoubleItemsAvx2 LongItemsAvx2
