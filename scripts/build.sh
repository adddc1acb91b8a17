#!/usr/bin/env bash
# Configures and builds ZENIR (Release with debug info).
# Usage: build.sh [build folder [extra CMake arguments...]]; the folder defaults to build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build}
shift $(($# > 0 ? 1 : 0))
. "$root/scripts/compiler-cache.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler_cache[@]}" "$@" \
    >/dev/null
cmake --build "$dir" -j "$(nproc)"
