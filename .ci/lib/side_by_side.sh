# shellcheck shell=bash disable=SC2154
# Sourced by the CI steps that check several targets at once, after step.sh,
# whose $step and $scratch it uses.

# run_side_by_side PATTERN FUNCTION TARGET...: runs FUNCTION TARGET JOBS for
# every TARGET at the same time, each in a process of its own with its log in
# the scratch folder; JOBS shares QUIRVEN_CI_JOBS (8) processes among the
# targets. Then shows, target by target, the lines of each log that match the
# extended regular expression PATTERN, or the end of the log of a target that
# failed, each line as "STEP TARGET: line". Returns 1 when any failed.
run_side_by_side() {
    local pattern=$1 function=$2 name=${step%.sh} jobs pids=() failed=0 i target
    shift 2
    jobs=$((${QUIRVEN_CI_JOBS:-8} / $#))
    [ "$jobs" -ge 1 ] || jobs=1
    for target in "$@"; do
        (
            start=$SECONDS
            "$function" "$target" "$jobs"
            echo "$target: passed in $((SECONDS - start)) s"
        ) >"$scratch/$target.log" 2>&1 &
        pids+=($!)
    done
    i=0
    for target in "$@"; do
        if wait "${pids[$i]}"; then
            grep -E "$pattern|: passed in " "$scratch/$target.log" | sed -E "s/^[[:space:]]*/$name $target: /"
        else
            failed=1
            echo "$name $target: FAILED"
            tail -n 80 "$scratch/$target.log"
        fi
        i=$((i + 1))
    done
    return $failed
}
