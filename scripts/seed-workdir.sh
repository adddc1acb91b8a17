#!/usr/bin/env bash
# Copies the shipped help and sample section texts into a working folder,
# leaving every file that is already there untouched.
# (A loop rather than "cp -n": some coreutils releases end "cp -n" with a
# failure whenever a file is skipped.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=$1
src=$root/data/workdir
[ -d "$src" ] || exit 0
mkdir -p "$dest"
while IFS= read -r -d '' file; do
    target=$dest/${file#./}
    if [ -e "$target" ] || [ -L "$target" ]; then
        continue
    fi
    mkdir -p "$(dirname "$target")"
    cp "$src/$file" "$target"
done < <(cd "$src" && find . -type f -print0)
