#!/usr/bin/env bash
# CI: the converter on processors that lack the fastest paths, emulated by
# qemu-user: a Nehalem, without AVX2, where the tests that convert in-process
# take the one-at-a-time and SSE2 paths for every value, and a Haswell, with
# AVX2 but no AVX-512, where they take the AVX2 paths. The samples must convert
# to their tables on both. This machine's own processor runs whatever paths it
# has in the main test run. Uses the build of the README's test command.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages qemu-user

# Runs a program on the emulated $model. qemu's notes on the model's features
# it does not emulate go to standard error, which quirven never writes.
emulated() {
    qemu-x86_64 -cpu "$model" "$@" 2>/dev/null
}

# run_on MODEL SKIPPED... -- RUN...: the tests and samples on the emulated MODEL;
# the suites named SKIPPED must skip (proof that the processor lacks their
# instructions), those named RUN must run.
run_on() {
    model=$1
    shift
    local report suite skipping=1
    report=$(qemu-x86_64 -cpu "$model" build/tests/quirven_tests \
        --gtest_filter='ConvertFile.*:Pipeline.*:DoubleItem*:LongItem*' 2>&1) ||
        fail "the tests on $model:"$'\n'"$report"
    for suite in "$@"; do
        if [ "$suite" = "--" ]; then
            skipping=0
        elif [ $skipping -eq 1 ]; then
            grep -q "SKIPPED \] $suite\." <<<"$report" || fail "$suite did not skip on $model"
        else
            grep -q "OK \] $suite\." <<<"$report" || fail "$suite did not run on $model"
        fi
    done
    check_samples "build/quirven on $model" "$PWD/build/quirven" emulated
    echo "$model: $(grep -c '^\[       OK \]' <<<"$report") tests pass, the samples convert"
}

run_on Nehalem DoubleItemsAvx2 LongItemsAvx2 DoubleItemsAvx512 LongItemsAvx512
run_on Haswell DoubleItemsAvx512 LongItemsAvx512 -- DoubleItemsAvx2 LongItemsAvx2
