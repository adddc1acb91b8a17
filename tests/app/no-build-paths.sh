#!/usr/bin/env bash
# Usage: no-build-paths.sh PROGRAM FOLDER... : fails when the program's loaded data names one of
# the folders (the source and build trees), in 8-bit or in UTF-16 text. A name it kept from the
# build would be a place another account could create on the computer it is installed on. The
# debug information is left out (strings -d): it is never used to find a file.
set -euo pipefail
program=$1
shift
found=0
for encoding in s l; do
    for folder in "$@"; do
        if strings -d -e "$encoding" "$program" | grep -F -- "$folder"; then
            found=1
        fi
    done
done
[ "$found" -eq 0 ] || { echo "FAILED: $program names a build folder (above)"; exit 1; }
echo "$program names no build folder"
