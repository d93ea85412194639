#!/usr/bin/env python3
"""Writes the output-direction pictures of the basic settings pane as
uncompressed RGBA TIFF files: for each of the model's four output
directions n, "L_n.tif" (a sheet going out long edge first), "P_n.tif"
(short edge first) and "S_n.tif" (either, chosen by the printer). The
arrow shows the way the sheet travels; each direction turns it a quarter
turn further.

Usage: make_direction_pictures.py <output folder>
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from tiff_pictures import draw, tiff  # noqa: E402

SIZE = 32
WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
INK = (60, 60, 60, 255)
ARROW = (40, 110, 200, 255)


def turn(x, y, quarter):
    """The point (x, y) of the upward picture seen after quarter turns."""
    for _ in range(quarter):
        x, y = SIZE - 1 - y, x
    return x, y


def sheet(x, y, left, top, right, bottom):
    if not (left <= x <= right and top <= y <= bottom):
        return None
    return INK if x in (left, right) or y in (top, bottom) else WHITE


def arrow_up(x, y):
    # A shaft up the middle and a head at its top.
    if 15 <= x <= 16 and 11 <= y <= 24:
        return ARROW
    if 4 <= y <= 10 and abs(x - 15.5) <= (y - 4) * 0.8 + 0.5:
        return ARROW
    return None


def picture(shapes, quarter):
    def colour_at(x, y):
        # The sheets stay as they are; only the arrow turns.
        ux, uy = turn(x, y, (4 - quarter) % 4)
        mark = arrow_up(ux, uy)
        if mark:
            return mark
        for shape in shapes:
            colour = shape(x, y)
            if colour:
                return colour
        return CLEAR

    return colour_at


def long_edge(x, y):
    return sheet(x, y, 2, 8, 29, 23)


def short_edge(x, y):
    return sheet(x, y, 8, 2, 23, 29)


def either(x, y):
    return sheet(x, y, 1, 11, 20, 25) or sheet(x, y, 13, 1, 27, 20)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for n in range(1, 5):
        for prefix, shapes in (("L", [long_edge]), ("P", [short_edge]), ("S", [either])):
            path = os.path.join(folder, "%s_%d.tif" % (prefix, n))
            with open(path, "wb") as out:
                out.write(tiff(SIZE, SIZE, draw(SIZE, SIZE, picture(shapes, n - 1))))


if __name__ == "__main__":
    main()
