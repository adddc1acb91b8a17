#!/usr/bin/env bash
# Copies the shipped help and sample section texts into a working folder,
# leaving every file that is already there untouched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
[ -d "$root/data/workdir" ] || exit 0
cp -rn "$root/data/workdir/." "$dest/"
