"""Contrast between colours, as WCAG 2 reckons it. As a command:
contrast.py R,G,B R,G,B prints the ratio of the two."""
import sys


def luminance(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(lighter, darker):
    return (lighter + 0.05) / (darker + 0.05)


def contrast(a, b):
    return ratio(*sorted((luminance(a), luminance(b)), reverse=True))


if __name__ == "__main__":
    a, b = (tuple(int(n) for n in arg.split(",")) for arg in sys.argv[1:3])
    print(f"{contrast(a, b):.2f}")
