#!/usr/bin/env bash
# CI: build the libFuzzer targets with clang and run each from its seed corpus
# for a bounded time, all at once. A finding fails the step and is shown.
# shellcheck source=.ci/lib/step.sh
. "$(dirname "$0")/lib/step.sh"
install_packages cmake make clang-14 libclang-rt-14-dev

seconds=${QUIRVEN_FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUIRVEN_FUZZ=ON -DQUIRVEN_TESTS=OFF -DQUIRVEN_WERROR=ON >/dev/null
cmake --build build-fuzz -j --target options_fuzz double_item_fuzz convert_file_fuzz words_fuzz

# Per target: name and its own options. Large converter inputs are slow, so its
# schedule favours the quick ones.
targets=(
    "options -dict=fuzz/options.dict"
    "double_item -max_len=9"
    "convert_file -entropic_scale_per_exec_time=1"
    "words -dict=fuzz/words.dict"
)
pids=()
for entry in "${targets[@]}"; do
    read -r name options <<<"$entry"
    # The committed seeds stay as they are; the run grows a copy.
    mkdir -p "$scratch/$name"
    cp fuzz/corpus/"$name"/* "$scratch/$name"/
    # shellcheck disable=SC2086
    build-fuzz/fuzz/"${name}"_fuzz -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$scratch/$name-" $options "$scratch/$name" >"$scratch/$name.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    name=${targets[$i]%% *}
    if wait "${pids[$i]}"; then
        echo "fuzz $name: $(grep -E '^stat::number_of_executed_units' "$scratch/$name.log" |
            awk '{print $2}') inputs, no finding"
    else
        failed=1
        echo "fuzz $name: FINDING"
        tail -n 60 "$scratch/$name.log"
        for artifact in "$scratch/$name"-*; do
            [ -e "$artifact" ] || continue
            echo "input $(basename "$artifact"):"
            od -A d -t x1 "$artifact" | head -n 40
        done
    fi
done
exit $failed
