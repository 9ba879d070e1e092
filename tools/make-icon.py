#!/usr/bin/env python3
"""Draws the program's icon, a die showing five: res/MAINICON.ico, one
32 x 32 image in the 16 colours of the standard VGA palette, and from the
same design the desktop's icons under res/icons/ (PNG at each size, and SVG).
Run from the project's root: tools/make-icon.py"""
import math
import os
import struct
import zlib

APP_ID = "io.github.turlikon.Turlikon"
PNG_SIZES = [16, 32, 48, 64, 128, 256]

SIZE = 32
PALETTE = [  # index: (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GRAY, SILVER, RED, WHITE, TRANSPARENT = 0, 8, 7, 9, 15, None
PIPS = [(9.5, 9.5), (22.5, 9.5), (16, 16), (9.5, 22.5), (22.5, 22.5)]


def pixel(x, y):
    return colour_at(x + 0.5, y + 0.5)


def colour_at(cx, cy):
    """The palette index at a point of the 32-unit design, or None outside it."""
    # A rounded square from 2 to 30, corner radius 5.
    lo, hi, r = 2.0, 30.0, 5.0
    qx = max(lo + r - cx, 0.0, cx - (hi - r))
    qy = max(lo + r - cy, 0.0, cy - (hi - r))
    if math.hypot(qx, qy) > r:
        return TRANSPARENT
    if math.hypot(qx, qy) > r - 1.3 or not (lo + 1 <= cx <= hi - 1 and lo + 1 <= cy <= hi - 1):
        return BLACK
    for px, py in PIPS:
        d = math.hypot(cx - px, cy - py)
        if d <= 2.6:
            return RED
    if cx > hi - 3.5 or cy > hi - 3.5:
        return SILVER  # a shaded edge gives it depth
    return WHITE


def write_ico(path):
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    xor = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bitmaps run bottom-up
        for x in range(0, SIZE, 2):
            a, b = (c if c is not None else 0 for c in row[x:x + 2])
            xor.append(a << 4 | b)
        bits = 0
        for x, c in enumerate(row):
            if c is None:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    with open(path, "wb") as out:
        out.write(directory + image)


def write_png(path, size, samples=4):
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            r = g = b = a = 0
            for i in range(samples):
                for j in range(samples):
                    c = colour_at((x + (i + 0.5) / samples) * SIZE / size, (y + (j + 0.5) / samples) * SIZE / size)
                    if c is not None:
                        pr, pg, pb = PALETTE[c]
                        r, g, b, a = r + pr, g + pg, b + pb, a + 255
            n = samples * samples
            covered = a // 255
            rows += bytes([r // covered, g // covered, b // covered] if covered else [0, 0, 0]) + bytes([a // n])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                  + chunk(b"IEND", b""))


# Only what every renderer draws alike: KDE's (QtSvg, SVG Tiny 1.2) ignores
# clip-path, masks and filters, which GNOME's (librsvg) honours. The face is
# therefore drawn as its own shapes: the shaded face, then the white part of
# it, whose edge meets the face's rounded corners at 3.2.
SVG = """<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <title>Turlikon</title>
  <rect x="2" y="2" width="28" height="28" rx="5" fill="#000000"/>
  <rect x="3" y="3" width="26" height="26" rx="3.7" fill="#c0c0c0"/>
  <path d="M3 6.7A3.7 3.7 0 0 1 6.7 3H25.3A3.7 3.7 0 0 1 26.5 3.2V26.5H3.2A3.7 3.7 0 0 1 3 25.3Z" fill="#ffffff"/>
{pips}
</svg>
"""


def write_svg(path):
    pips = "\n".join(f'  <circle cx="{x}" cy="{y}" r="2.6" fill="#ff0000"/>' for x, y in PIPS)
    with open(path, "w") as out:
        out.write(SVG.format(pips=pips))


def main():
    write_ico("res/MAINICON.ico")
    for size in PNG_SIZES:
        folder = f"res/icons/hicolor/{size}x{size}/apps"
        os.makedirs(folder, exist_ok=True)
        write_png(f"{folder}/{APP_ID}.png", size)
    os.makedirs("res/icons/hicolor/scalable/apps", exist_ok=True)
    write_svg(f"res/icons/hicolor/scalable/apps/{APP_ID}.svg")


if __name__ == "__main__":
    main()
