#!/usr/bin/env python3
"""Draws the Tarnwick icon and writes the PNG and ICO files next to this script.

The artwork: a rounded square in the page's blue gradient carrying a white
sheet with a folded corner and three lines of text. Shapes are drawn from
signed distances, so every size is anti-aliased without a graphics library.
Only the standard library is used; run it with any Python 3. An optional
argument names another output folder.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

TOP_LEFT = (0x0E, 0xA5, 0xE9)      # gradient start, as on the page
BOTTOM_RIGHT = (0x25, 0x63, 0xEB)  # gradient end
SHEET = (0xFF, 0xFF, 0xFF)
FOLD = (0xBF, 0xDB, 0xFE)
INK = (0x25, 0x63, 0xEB)


def rounded_box(px, py, x0, y0, x1, y1, radius):
    """Signed distance to a rounded rectangle (negative inside)."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def capsule(px, py, x0, x1, y, half_thickness):
    """Signed distance to a horizontal line with round ends."""
    nearest = min(max(px, x0), x1)
    return math.hypot(px - nearest, py - y) - half_thickness


def coverage(distance, pixel):
    return min(max(0.5 - distance / pixel, 0.0), 1.0)


def over(dst, colour, alpha):
    """Paints `colour` with `alpha` over the premultiplied pixel `dst`."""
    r, g, b, a = dst
    keep = 1.0 - alpha
    return (colour[0] * alpha + r * keep, colour[1] * alpha + g * keep,
            colour[2] * alpha + b * keep, alpha + a * keep)


def draw(size):
    pixel = 1.0 / size
    sx0, sy0, sx1, sy1 = 0.29, 0.20, 0.71, 0.80  # the sheet
    fold = 0.13
    cut = sx1 - fold - sy0  # the corner's diagonal: x - y = cut
    lines = ((0.40, 0.61), (0.50, 0.61), (0.60, 0.53))
    rows = []
    for j in range(size):
        row = bytearray()
        y = (j + 0.5) * pixel
        for i in range(size):
            x = (i + 0.5) * pixel
            px = (0.0, 0.0, 0.0, 0.0)
            back = rounded_box(x, y, 0.0625, 0.0625, 0.9375, 0.9375, 0.19)
            a = coverage(back, pixel)
            if a > 0.0:
                t = min(max((x + y - 0.125) / 1.75, 0.0), 1.0)
                colour = tuple(TOP_LEFT[k] + (BOTTOM_RIGHT[k] - TOP_LEFT[k]) * t for k in range(3))
                px = over(px, colour, a)
                diagonal = (x - y - cut) / math.sqrt(2.0)
                sheet = max(rounded_box(x, y, sx0, sy0, sx1, sy1, 0.035), diagonal)
                a = coverage(sheet, pixel)
                if a > 0.0:
                    px = over(px, SHEET, a)
                triangle = max(sx1 - fold - x, y - (sy0 + fold), diagonal)
                a = coverage(triangle, pixel)
                if a > 0.0:
                    px = over(px, FOLD, a)
                ink = min(capsule(x, y, 0.37, x1, ly, 0.022) for ly, x1 in lines)
                a = coverage(ink, pixel)
                if a > 0.0:
                    px = over(px, INK, a)
            r, g, b, a = px
            if a > 0.0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(images):
    """An icon group of PNG-compressed images, as Windows reads them."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return directory + entries + blobs


def main(out_dir=HERE):
    encoded = {size: png(draw(size), size) for size in (32, 64, 128, 256, 512)}
    for size in (32, 128, 256, 512):
        with open(os.path.join(out_dir, f"{size}x{size}.png"), "wb") as out:
            out.write(encoded[size])
    with open(os.path.join(out_dir, "icon.ico"), "wb") as out:
        out.write(ico([(size, encoded[size]) for size in (32, 64, 128, 256)]))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else HERE)
