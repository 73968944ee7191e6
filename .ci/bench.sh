#!/usr/bin/env bash
# CI: keep the benchmarks and tools building, the committed power table equal to
# what its generator makes, and the benchmark binary runnable. Timings are not
# judged here: this machine is shared.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake g++ make libbenchmark-dev

cmake -S . -B build-bench -DQUIRVEN_BENCH=ON -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-bench -j
cmake --build build-bench --target check_powers_of_ten
build-bench/bench/quirven_bench --benchmark_min_time=0.01 >/dev/null
echo "bench: builds, the power table matches its generator, the benchmark runs"
