#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk, MS-SHLLINK) target path and working folder, a tab
between them, for the installer's test under Wine."""
import struct
import sys

data = open(sys.argv[1], "rb").read()


def wide(at):
    """A UTF-16 text ended by a zero."""
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le")


flags = struct.unpack_from("<I", data, 0x14)[0]
pos = 0x4C
if flags & 0x1:  # HasLinkTargetIDList
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
target = ""
if flags & 0x2:  # HasLinkInfo: the local path, in Unicode where the header has its offset
    size, header = struct.unpack_from("<II", data, pos)
    base = struct.unpack_from("<I", data, pos + 16)[0]
    if header >= 0x24:
        target = wide(pos + struct.unpack_from("<I", data, pos + 28)[0])
    else:
        target = data[pos + base:data.index(b"\0", pos + base)].decode("cp1251")
    pos += size
strings = {}
for bit, name in [(0x4, "name"), (0x8, "relative"), (0x10, "folder"), (0x20, "args"),
                  (0x40, "icon")]:
    if flags & bit:
        count = struct.unpack_from("<H", data, pos)[0]
        unicode = flags & 0x80
        raw = data[pos + 2:pos + 2 + count * (2 if unicode else 1)]
        # Wine counts the terminating zero in.
        strings[name] = raw.decode("utf-16-le" if unicode else "cp1251").rstrip("\0")
        pos += 2 + len(raw)
print(target + "\t" + strings.get("folder", ""))
