#!/usr/bin/env bash
# Start-up benchmark on a real X server, paired with a minimal Qt window:
# bench/run-startup.sh [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
xvfb-run -a -s "-screen 0 1024x768x24" \
    "$root/build/bench/startup_harness" "$root/build/bench/startup_probe" \
    "$root/build/bench/startup_minimal" "${1:-15}"
