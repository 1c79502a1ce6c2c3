#!/usr/bin/env python3
"""Checks the icon files: each PNG is an RGBA image of its size, the ICO holds
PNG images of 32, 64, 128 and 256 pixels, and the committed files are exactly
what icons/make_icons.py draws. Usage: icons_test.py ICONS_DIR"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib


def png_header(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    length, kind = struct.unpack(">I4s", data[8:16])
    assert kind == b"IHDR" and length == 13, "no IHDR first"
    width, height, depth, colour = struct.unpack(">IIBB", data[16:26])
    crc = struct.unpack(">I", data[29:33])[0]
    assert crc == zlib.crc32(data[12:29]) & 0xFFFFFFFF, "bad IHDR checksum"
    return width, height, depth, colour


def main():
    folder = sys.argv[1]
    failures = []
    for size in (32, 128, 256, 512):
        with open(os.path.join(folder, f"{size}x{size}.png"), "rb") as f:
            header = png_header(f.read())
        if header != (size, size, 8, 6):
            failures.append(f"{size}x{size}.png is {header}")
    with open(os.path.join(folder, "icon.ico"), "rb") as f:
        ico = f.read()
    reserved, kind, count = struct.unpack("<HHH", ico[:6])
    sizes = []
    for i in range(count):
        w, h, _, _, planes, bits, length, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * i:22 + 16 * i])
        image = ico[offset:offset + length]
        pw, ph, depth, colour = png_header(image)
        side = w or 256
        if (w or 256, h or 256) != (pw, ph) or bits != 32 or planes != 1 or (depth, colour) != (8, 6):
            failures.append(f"ICO entry {i} does not match its image")
        sizes.append(side)
    if (reserved, kind) != (0, 1) or sizes != [32, 64, 128, 256]:
        failures.append(f"icon.ico holds {sizes}")
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([sys.executable, os.path.join(folder, "make_icons.py"), out], check=True)
        for name in sorted(os.listdir(out)):
            with open(os.path.join(out, name), "rb") as a, open(os.path.join(folder, name), "rb") as b:
                if a.read() != b.read():
                    failures.append(f"{name} differs from what make_icons.py draws")
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
