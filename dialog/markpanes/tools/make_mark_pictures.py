#!/usr/bin/env python3
"""Writes the mark panes' pictures as uncompressed RGBA TIFF files: the
user-list icons of a text and a picture stamp, and the six background
patterns of the trust marks. They are drawn here, pixel by pixel, so the
build needs nothing but Python.

Usage: make_mark_pictures.py <output folder>
"""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from tiff_pictures import draw, tiff  # noqa: E402

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
INK = (60, 60, 60, 255)
GREY = (150, 150, 150, 255)


def document(x, y):
    # A page with a folded corner and lines of text.
    if x < 5 or x > 26 or y < 2 or y > 29:
        return CLEAR
    if x > 20 and y < 8 and x - 20 > y - 2:
        return CLEAR if x - 20 > y - 1 else INK
    if x in (5, 26) or y in (2, 29) or (x > 19 and y == 8) or (x == 20 and y < 8):
        return INK
    if y % 4 == 0 and 9 <= y <= 25 and 8 <= x <= 23:
        return GREY
    return WHITE


def image(x, y):
    # A framed landscape: sky, sun and a hill.
    if x < 3 or x > 28 or y < 5 or y > 26:
        return CLEAR
    if x in (3, 28) or y in (5, 26):
        return INK
    if (x - 21) ** 2 + (y - 11) ** 2 <= 9:
        return (250, 200, 40, 255)
    if y > 18 + 4 * math.sin((x - 3) / 4.0):
        return (70, 150, 70, 255)
    return (150, 200, 240, 255)


def random_dots():
    # Dots from a fixed linear congruential sequence: the same every build.
    seed = 12345
    dots = set()
    for _ in range(400):
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        dots.add((seed % 64, (seed // 64) % 64))
    return lambda x, y: INK if (x, y) in dots else WHITE


def circle(x, y):
    dx, dy = x % 16 - 7.5, y % 16 - 7.5
    return INK if abs(math.hypot(dx, dy) - 5.5) < 1.0 else WHITE


def chain(x, y):
    # Links along the rows, every other one turned.
    cx, cy = x % 16 - 7.5, y % 16 - 7.5
    turned = (x // 16 + y // 16) % 2 == 1
    a, b = (3.5, 7.0) if turned else (7.0, 3.5)
    return INK if abs(math.hypot(cx / a, cy / b) - 1.0) < 0.22 else WHITE


def laser(x, y):
    return INK if (x + y) % 8 < 2 else WHITE


def roll(x, y):
    return INK if abs((y % 16) - 8 - 4 * math.sin(x * math.pi / 16)) < 1.0 else WHITE


def mesh(x, y):
    return INK if x % 8 == 0 or y % 8 == 0 else WHITE


PICTURES = {
    "Document.tiff": (32, document),
    "Image.tiff": (32, image),
    "Random.tiff": (64, random_dots()),
    "Circle.tiff": (64, circle),
    "Chain.tiff": (64, chain),
    "Laser.tiff": (64, laser),
    "Roll.tiff": (64, roll),
    "Mesh.tiff": (64, mesh),
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (size, colour_at) in PICTURES.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(tiff(size, size, draw(size, size, colour_at)))


if __name__ == "__main__":
    main()
