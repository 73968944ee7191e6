#!/bin/sh
# Converts ZEB files into tables beside them, x.zeb into x.txt:
#
#     sh convert_all.sh [-sl COLUMNS] [-typl TYPE] FILE.zeb...
#
# The program is $QUIRVEN, or quirven on the PATH. quirven exits with 0 even
# when it fails, so a file counts as converted only when quirven printed its
# summary ("Zapsano ...") and no error ("Chyba: ..."). Every file is tried;
# the errors of a failed one (or all it printed, when that holds none) go to
# standard error, and the exit status is 1 when any failed.
set -u
quirven=${QUIRVEN:-quirven}
sl=2
typl=0
while [ $# -ge 2 ]; do
    case $1 in
    -sl) sl=$2 ;;
    -typl) typl=$2 ;;
    *) break ;;
    esac
    shift 2
done

failed=0
for zeb in "$@"; do
    txt=${zeb%.zeb}.txt
    # Behind ./ no name can be taken for an option (-x.zeb).
    case $zeb in
    -*) fic=./$zeb foc=./$txt ;;
    *) fic=$zeb foc=$txt ;;
    esac
    log=$("$quirven" -fic "$fic" -foc "$foc" -sl "$sl" -typl "$typl" 2>&1)
    if printf '%s\n' "$log" | grep -q '^Chyba: ' ||
        ! printf '%s\n' "$log" | grep -q '^Zapsano '; then
        printf '%s: failed\n' "$zeb" >&2
        printf '%s\n' "$log" | grep '^Chyba: ' >&2 || printf '%s\n' "$log" >&2
        failed=1
    else
        printf '%s: %s\n' "$txt" "$(printf '%s\n' "$log" | grep '^Zapsano ')"
    fi
done
exit "$failed"
