# shellcheck shell=bash
# Sourced first by every CI step and by .ci/run. It sets the shell's options,
# goes to the top of the source tree, brings in install.sh, and gives:
#   $step                    the step's name (cross.sh), which its reports begin with
#   $scratch                 a folder of the step's own, removed when the step ends
#   at_exit COMMAND          runs COMMAND (a function or program, no arguments)
#                            when the step ends, before the scratch folder goes
#   fail MESSAGE...          the step fails: prints MESSAGE and exits with 1
#   same_tables SAMPLE FILE...
#                            each FILE is examples/SAMPLE.txt byte for byte, or it
#                            says which is not and returns 1
#   check_samples NAME PROGRAM [RUNNER...]
#                            PROGRAM converts both samples to their tables
# A command that fails and ends the step is named with its status, its line and
# the calls that led to it, so that a log never ends in silence.

set -Eeuo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

step=${0##*/}

# Called by the ERR trap, in the shell (or subshell) where the command failed.
# BASH_COMMAND is the command as written, before expansion. A command
# substitution runs without -e, so a failure in it ends nothing: the command
# that uses its value is reported if that fails.
report_failed_command() {
    local status=$1 command=$2 i
    [[ $- == *e* ]] || return 0
    printf '%s: FAILED with status %s: %s\n' "$step" "$status" "$command" >&2
    for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
        printf '    at %s:%s (%s)\n' "${BASH_SOURCE[i]}" "${BASH_LINENO[i - 1]}" "${FUNCNAME[i]}" >&2
    done
}
trap 'report_failed_command $? "$BASH_COMMAND"' ERR

fail() {
    printf '%s: FAILED: %s\n' "$step" "$*" >&2
    exit 1
}

scratch=$(mktemp -d)
exit_commands=()
at_exit() {
    exit_commands+=("$1")
}
# A clean-up that fails is reported but leaves the exit status alone: under
# set -e it would otherwise turn a step that passed into status 1 after its
# last line.
finish_step() {
    local status=$? command pids
    # Background jobs still running when a step fails end with it.
    mapfile -t pids < <(jobs -p)
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    for command in "${exit_commands[@]}"; do
        "$command" || echo "$step: clean-up failed: $command" >&2
    done
    rm -rf "$scratch" || echo "$step: could not remove $scratch" >&2
    exit "$status"
}
trap finish_step EXIT

# shellcheck source=.ci/lib/install.sh
. .ci/lib/install.sh

same_tables() {
    local sample=$1 file status=0
    shift
    for file in "$@"; do
        if ! cmp -s "examples/$sample.txt" "$file"; then
            echo "$step: $file is not examples/$sample.txt" >&2
            status=1
        fi
    done
    return $status
}

# The console text $1 ends its conversion with the summary of $2 values in $3
# rows and holds no error. Windows' console lines end in CR LF.
expect_summary() {
    local console
    console=$(tr -d '\r' <<<"$1")
    if grep -q '^Chyba: ' <<<"$console" || ! grep -qx "Zapsano $2 cisel do $3 radku" <<<"$console"; then
        fail "expected the summary of $2 numbers in $3 rows:"$'\n'"$console"
    fi
}

# Converts both samples with PROGRAM (an absolute path), run by the words
# RUNNER (none when this machine runs it), in a folder of their own under the
# scratch folder; the console must show the summary and no error, and the
# tables must be the shipped ones. NAME names the program in the report.
check_samples() {
    local name=$1 program=$2 folder sample columns type size values
    shift 2
    folder=$(mktemp -d -p "$scratch")
    for sample in "measurement 2 0 8" "counts 3 1 4"; do
        read -r sample columns type size <<<"$sample"
        cp "examples/$sample.zeb" "$folder/"
        values=$(($(stat -c %s "examples/$sample.zeb") / size))
        expect_summary "$(cd "$folder" && "$@" "$program" -fic "$sample.zeb" -foc "$sample.txt" \
            -sl "$columns" -typl "$type")" "$values" $((values / columns))
        same_tables "$sample" "$folder/$sample.txt" || fail "$name wrote a wrong $sample table"
    done
    rm -rf "$folder"
    echo "samples: converted by $name"
}
