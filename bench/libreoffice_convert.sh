#!/usr/bin/env bash
# Times LibreOffice turning the review of bench_export (five 10 KB sections) into a .docx,
# whole runs of `soffice --headless --convert-to docx`, to set beside bench_export's figure.
# Usage: bench/libreoffice_convert.sh [build dir] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-7}
command -v soffice >/dev/null || { echo "soffice is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/bench_export" --write-sample="$work/in"

# A profile of its own, seeded so that a start skips the first-start work.
version=$(soffice --version | awk '{print $2}' | cut -d. -f1,2)
mkdir -p "$work/profile/user"
cat >"$work/profile/user/registrymodifications.xcu" <<XCU
<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>$version</value></prop></item>
</oor:items>
XCU

convert() { # input file -> milliseconds of one whole run
    local start end
    start=$(date +%s%N)
    soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to docx \
        --outdir "$work/out" "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    [ -s "$work/out/$(basename "${1%.*}").docx" ] || { echo "no output for $1" >&2; exit 1; }
    echo $(((end - start) / 1000000))
}

for input in review.txt review.docx; do
    convert "$work/in/$input" >/dev/null # the profile settles on the first run
    times=()
    for _ in $(seq "$runs"); do
        rm -rf "$work/out"
        times+=("$(convert "$work/in/$input")")
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "soffice --convert-to docx $input: median ${median} ms of $runs runs (${times[*]})"
done
