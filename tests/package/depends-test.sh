#!/usr/bin/env bash
# Usage: depends-test.sh BUILD_DIR. Makes the Debian packages from BUILD_DIR and checks them
# as a clean system would meet them, without installing anything:
#   - every library an installed binary needs (its NEEDED entries, resolved as the loader
#     resolves them on this machine) belongs to a package that the binary's package names in
#     Depends (or to the package itself);
#   - lintian finds no error and no warning.
# Exit 77: skipped (no dpkg-deb or lintian).
set -euo pipefail
build=$1
for tool in dpkg-deb dpkg-query lintian readelf; do
    command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
mapfile -t debs < <(ls "$work"/pkg/*.deb)
[ ${#debs[@]} -ge 1 ] || { echo "FAILED: cpack made no package"; exit 1; }

# The library the loader finds for a soname: the binary's own run path first (lintian judges
# whether it may have one), then the loader's cache.
resolve() { # soname runpath
    local dir
    for dir in ${2//:/ }; do
        [ -e "$dir/$1" ] && { echo "$dir/$1"; return; }
    done
    ldconfig -p | awk -v so="$1" '$1 == so && !found++ { print $NF }'
}

# dpkg knows a library by the path its package installed: the loader's path, or the file a
# link there leads to.
owner() { # path
    { dpkg-query -S "$1" 2>/dev/null || dpkg-query -S "$(realpath "$1")" 2>/dev/null; } |
        head -n1 | cut -d: -f1
}

for deb in "${debs[@]}"; do
    package=$(dpkg-deb -f "$deb" Package)
    # Package names of Depends, alternatives included, versions left out.
    depends=" $(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//' | tr '\n' ' ') "
    tree=$work/$package
    dpkg-deb -x "$deb" "$tree"
    while IFS= read -r -d '' file; do
        readelf -h "$file" >/dev/null 2>&1 || continue
        runpath=$(readelf -d "$file" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p; s/.*(RPATH).*\[\(.*\)\]/\1/p')
        for soname in $(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            library=$(resolve "$soname" "$runpath")
            if [ -z "$library" ]; then
                fail "${file#"$tree"} needs $soname, which no installed library provides"
                continue
            fi
            from=$(owner "$library")
            case $depends in
            *" $from "*) ;;
            *) fail "$package: ${file#"$tree"} needs $soname from ${from:-no package}, which Depends does not name (Depends: $(dpkg-deb -f "$deb" Depends))" ;;
            esac
        done
    done < <(find "$tree" -type f -print0)
    echo "$package: $(dpkg-deb -f "$deb" Depends)"
done

# Debian's own checks, pedantic ones included; information is shown but does not fail.
status=0
lintian --fail-on error,warning --display-info --pedantic "${debs[@]}" >"$work/lintian.txt" 2>&1 ||
    status=$?
sed -i '/running with root privileges/d' "$work/lintian.txt"
if [ "$status" -ne 0 ]; then
    fail "lintian: $(cat "$work/lintian.txt")"
else
    sed 's/^/lintian: /' "$work/lintian.txt"
fi
[ "$failed" -eq 0 ] && echo "every library the binaries need comes with Depends; lintian is content"
exit "$failed"
