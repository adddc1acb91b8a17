#!/usr/bin/env bash
# Runs the Linux suite of a build folder again and again, as scripts/test.sh runs it (ctest
# under xvfb-run), to find the tests that fail only now and then: at -j of the machine's cores,
# at twice that, and squeezed onto two cores with taskset. Every run starts from a new HOME,
# XDG folders and TMPDIR, as on a machine that never ran the suite. Prints, per test that
# failed at all, how often it failed in each pass; keeps each run's log and failures.
# Usage: stress-tests.sh [-n runs] [-t taskset runs] [-b build folder] [-o log folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=10
taskset_runs=
build=$root/build
logs=
while getopts "n:t:b:o:h" option; do
    case $option in
    n) runs=$OPTARG ;;
    t) taskset_runs=$OPTARG ;;
    b) build=$(cd "$OPTARG" && pwd) ;;
    o) logs=$OPTARG ;;
    *) sed -n '2,7s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    esac
done
taskset_runs=${taskset_runs:-$runs}
[ -f "$build/CTestTestfile.cmake" ] || { echo "no test suite in $build" >&2; exit 2; }
logs=${logs:-$build/stress-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$logs"
cores=$(nproc)

# pass name, runs, command prefix, -j
passes=("j$cores" "$runs" "" "$cores"
    "j$((2 * cores))" "$runs" "" "$((2 * cores))"
    "taskset-0,1" "$taskset_runs" "taskset -c 0,1" "$cores")

run_once() { # log folder, prefix, jobs
    local out=$1 prefix=$2 jobs=$3 clean
    clean=$(mktemp -d /tmp/zenir-stress.XXXXXX)
    mkdir -p "$clean/home" "$clean/tmp"
    # Open to every user as /tmp is: some tests save files as another user.
    chmod 755 "$clean" && chmod 1777 "$clean/tmp"
    local started=$SECONDS status=0
    (
        cd "$build"
        export HOME=$clean/home TMPDIR=$clean/tmp
        export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
        unset XDG_RUNTIME_DIR
        # shellcheck disable=SC2086 # the prefix is words
        $prefix xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j "$jobs" \
            --timeout 900
    ) >"$out.log" 2>&1 || status=$?
    # The numbers and names of the tests that failed, as ctest keeps them.
    if [ "$status" -ne 0 ]; then
        cut -d: -f2- "$build/Testing/Temporary/LastTestsFailed.log" >"$out.failed" 2>/dev/null ||
            echo "(ctest ended with $status)" >"$out.failed"
    else
        : >"$out.failed"
    fi
    # An office or test left running by the run is a fault too.
    local left
    left=$(pgrep -f -- "$clean/" || true)
    if [ -n "$left" ]; then
        echo "(processes left running: $(echo "$left" | tr '\n' ' '))" >>"$out.failed"
        # shellcheck disable=SC2086 # a list of ids
        kill -9 $left 2>/dev/null || true
    fi
    rm -rf "$clean"
    printf '%4d s, %s failed\n' "$((SECONDS - started))" "$(wc -l <"$out.failed")"
}

for ((p = 0; p < ${#passes[@]}; p += 4)); do
    name=${passes[p]} count=${passes[p + 1]} prefix=${passes[p + 2]} jobs=${passes[p + 3]}
    for ((i = 1; i <= count; ++i)); do
        printf '%s run %d of %d: ' "$name" "$i" "$count"
        run_once "$logs/$name-$i" "$prefix" "$jobs"
    done
done

# The table: one line per test that failed, its failures per pass.
{
    printf '%-72s' "test"
    for ((p = 0; p < ${#passes[@]}; p += 4)); do printf ' %14s' "${passes[p]}"; done
    echo
    cat "$logs"/*.failed | sort -u | while IFS= read -r test; do
        printf '%-72s' "$test"
        for ((p = 0; p < ${#passes[@]}; p += 4)); do
            n=$(cat "$logs/${passes[p]}"-*.failed 2>/dev/null | grep -cxF -- "$test" || true)
            printf ' %14s' "$n/${passes[p + 1]}"
        done
        echo
    done
} | tee "$logs/table.txt"
echo "logs: $logs"
