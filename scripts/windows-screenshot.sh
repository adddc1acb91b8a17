#!/usr/bin/env bash
# Takes docs/windows-wine.png: zenir.exe from the Windows download, started under Wine in a
# virtual desktop on a private X server, with its sample texts. Run scripts/windows.sh first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZENIR_WINDOWS_BUILD:-$root/build-windows}
"$root/scripts/deps.sh"
export WINEPREFIX=$build/wineprefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
shot=$(mktemp --suffix=.png)
export shot wine
# The download's folder, named as the program's folder: without Zenir.ini there, a start
# without it would work in Documents\ZENIR.
cd "$build/zip/zenir"
xvfb-run -a -s "-screen 0 1000x900x24" bash -c '
    "$wine" explorer /desktop=zenir,1000x900 ./zenir.exe . >/dev/null 2>&1 &
    sleep 25
    import -window root "$shot"
    wineserver -k'
# The program's window within the desktop.
convert "$shot" -crop 660x530+170+185 +repage "$root/docs/windows-wine.png"
rm -f "$shot"
echo "$root/docs/windows-wine.png"
