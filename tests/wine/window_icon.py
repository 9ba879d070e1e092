#!/usr/bin/python3
"""How many pixels of a window's 16 x 16 icon (_NET_WM_ICON, as xprop
prints it with -f _NET_WM_ICON 32c, on stdin) differ from a PNG's, by
more than one step in a channel; or a reason it has none."""
import subprocess
import sys

numbers = [int(n) for n in sys.stdin.read().split("=", 1)[-1].replace(",", " ").split() if n.isdigit()]
icons, i = {}, 0
while i + 2 <= len(numbers):
    width, height = numbers[i], numbers[i + 1]
    icons[(width, height)] = numbers[i + 2:i + 2 + width * height]
    i += 2 + width * height
if (16, 16) not in icons:
    print(f"no 16 x 16 icon among {sorted(icons)}")
    sys.exit(1)
png = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
differ = 0
for n, argb in enumerate(icons[(16, 16)]):
    r, g, b, a = png[4 * n:4 * n + 4]
    shown = ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24)
    if a == 0 and shown[3] == 0:
        continue
    if any(abs(x - y) > 1 for x, y in zip(shown, (r, g, b, a))):
        differ += 1
print(differ)
