#!/usr/bin/env bash
# Start-up benchmark on a real X server: bench/run-startup.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/build/bench/startup_harness" "$root/build/bench/startup_probe" "${1:-20}"
