#!/usr/bin/env python3
"""Draws the program's icon, a die showing five, as res/MAINICON.ico:
one 32 x 32 image in the 16 colours of the standard VGA palette."""
import math
import struct
import sys

SIZE = 32
PALETTE = [  # index: (r, g, b)
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GRAY, SILVER, RED, WHITE, TRANSPARENT = 0, 8, 7, 9, 15, None
PIPS = [(9.5, 9.5), (22.5, 9.5), (16, 16), (9.5, 22.5), (22.5, 22.5)]


def pixel(x, y):
    cx, cy = x + 0.5, y + 0.5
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


def main(path):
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


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "res/MAINICON.ico")
