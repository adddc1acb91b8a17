#!/usr/bin/env bash
# Times `zenir --export review.docx` on the sample review (whole process, no display) against
# `soffice --headless --convert-to docx` of the same text, and prints both medians and their
# ratio. Usage: bench/cli_export.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-9}
zenir=$build/src/zenir

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/data/workdir" "$work/review"
# A start directory as the window leaves it: the sample sections and their settings.
printf '[Comm_Set]\r\nHead_3=Иванова Ивана Ивановича\r\n[MSW_Set]\r\nStr_Sp=1\r\nStr_Per=1\r\n' |
    iconv -f UTF-8 -t CP1251 >"$work/review/Zenir.ini"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ms() { echo $((($2 - $1) / 1000000)); }

times=()
for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    (cd "$work/review" && env -u DISPLAY -u WAYLAND_DISPLAY "$zenir" --export review.docx)
    times+=("$(ms "$start" "$(date +%s%N)")")
done
ours=$(printf '%s\n' "${times[@]}" | median)
echo "zenir --export review.docx: median $ours ms of $runs runs (${times[*]})"

command -v soffice >/dev/null || { echo "soffice is not installed: no comparison"; exit 0; }
/usr/bin/python3 -c 'import sys, docx; print("\n".join(p.text for p in docx.Document(sys.argv[1]).paragraphs))' \
    "$work/review/review.docx" >"$work/review.txt"
profile="file://$work/profile"
soffice "-env:UserInstallation=$profile" --headless --convert-to docx --outdir "$work/out" \
    "$work/review.txt" >/dev/null 2>&1 # the profile settles on the first run
times=()
for _ in $(seq "$runs"); do
    rm -rf "$work/out"
    start=$(date +%s%N)
    soffice "-env:UserInstallation=$profile" --headless --convert-to docx --outdir "$work/out" \
        "$work/review.txt" >/dev/null 2>&1
    times+=("$(ms "$start" "$(date +%s%N)")")
    [ -s "$work/out/review.docx" ] || { echo "soffice wrote nothing" >&2; exit 1; }
done
theirs=$(printf '%s\n' "${times[@]}" | median)
echo "soffice --convert-to docx review.txt: median $theirs ms of $runs runs (${times[*]})"
awk -v a="$theirs" -v b="$ours" 'BEGIN {printf "ratio: soffice takes %.1f times as long\n", a / b}'
