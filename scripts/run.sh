#!/usr/bin/env bash
# Installs what is missing, builds ZENIR and starts it in its working folder run/
# (the start directory that holds Zenir.ini and the section folders).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
mkdir -p "$root/run"
"$root/scripts/seed-workdir.sh" "$root/run"
cd "$root/run"
exec "$root/build/src/zenir"
