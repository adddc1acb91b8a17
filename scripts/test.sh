#!/usr/bin/env bash
# Installs what is missing, builds ZENIR and runs the whole test suite twice: as built for
# use, then built with AddressSanitizer and UndefinedBehaviorSanitizer (in build-asan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"

run_suite() {
    cd "$1"
    # A real X server for the tests that need one; the others pick the offscreen platform.
    xvfb-run -a -s "-screen 0 1024x768x24" ctest --output-on-failure -j "$(nproc)"
}

"$root/scripts/build.sh"
run_suite "$root/build"

# No optimisation and line tables only keep this second build quick and its reports readable.
"$root/scripts/build.sh" "$root/build-asan" -DZENIR_SANITIZE=ON -DZENIR_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" run_suite "$root/build-asan"
