#!/bin/sh
# Converts every ZEB file under the folders given, as convert_all.sh does, but
# several at once:
#
#     sh convert_parallel.sh [-j JOBS] [-sl COLUMNS] [-typl TYPE] FOLDER...
#
# JOBS conversions run at the same time, by default one per processor. xargs
# hands each file to a convert_all.sh of its own and exits with 123 when any of
# them failed; the exit status is then 1.
set -u
here=$(dirname "$0")
jobs=$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
sl=2
typl=0
while [ $# -ge 2 ]; do
    case $1 in
    -j) jobs=$2 ;;
    -sl) sl=$2 ;;
    -typl) typl=$2 ;;
    *) break ;;
    esac
    shift 2
done

[ $# -ge 1 ] || { echo "usage: convert_parallel.sh [-j JOBS] [-sl COLUMNS] [-typl TYPE] FOLDER..." >&2; exit 1; }
# find's own failure would be lost in the pipe: check the folders first.
# Behind ./ no folder can be taken for an expression of find (-x, !, ().
for folder in "$@"; do
    shift
    [ -d "$folder" ] || { echo "$folder: no folder" >&2; exit 1; }
    case $folder in
    -* | '!' | '(' | ')' | ',') folder=./$folder ;;
    esac
    set -- "$@" "$folder"
done
find "$@" -name '*.zeb' ! -type d -print0 |
    xargs -0 -n 1 -P "$jobs" sh "$here/convert_all.sh" -sl "$sl" -typl "$typl" ||
    exit 1
