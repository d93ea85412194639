#!/usr/bin/env python3
"""Writes the shared tint-block data: the camouflage list and its images.

Usage: make_camouflage.py OUTPUT_FOLDER
       make_camouflage.py --list   (the names it writes)

The folder receives "InfoList.xml", a property list whose "DataInfo" array
lists one entry per background pattern of the print dialog's menu (menu IDs
1 to 6, as the sample models offer them) with the keys "menuID",
"fileName", "compress" (0: raw), "width" and "height", and one raw image per
entry: width x height bytes of grey, row after row, 255 white. The pictures
are smooth gray shapes and seeded noise, so every build writes the same
bytes.
"""

import math
import os
import plistlib
import random
import sys


def waves(x, y, w, h):
    return 128 + 100 * math.sin(2 * math.pi * (x / w * 3 + 0.5 * math.sin(2 * math.pi * y / h)))


def weave(x, y, w, h):
    across = math.sin(2 * math.pi * x / 32) * (1 if (y // 32) % 2 else -1)
    down = math.sin(2 * math.pi * y / 32) * (1 if (x // 32) % 2 else -1)
    return 128 + 60 * across + 60 * down


def bricks(x, y, w, h):
    row = y // 32
    shifted = x + (32 if row % 2 else 0)
    mortar = y % 32 < 4 or shifted % 64 < 4
    return 230 if mortar else 70 + 40 * math.sin(shifted / 9.0) * math.cos(y / 7.0)


def rings(x, y, w, h):
    r = math.hypot(x - w / 2, y - h / 2)
    return 128 + 110 * math.cos(r / 6.0)


def diagonals(x, y, w, h):
    return 40 + 180 * (((x + y) // 16) % 2)


def clouds(seed):
    """Value noise of four octaves from a fixed seed."""
    rng = random.Random(seed)
    grids = []
    for cells in (4, 8, 16, 32):
        grids.append((cells, [[rng.random() for _ in range(cells + 1)] for _ in range(cells + 1)]))

    def at(x, y, w, h):
        value = 0.0
        weight = 0.5
        for cells, grid in grids:
            fx = x / w * cells
            fy = y / h * cells
            ix, iy = int(fx), int(fy)
            tx, ty = fx - ix, fy - iy
            top = grid[iy][ix] * (1 - tx) + grid[iy][ix + 1] * tx
            bottom = grid[iy + 1][ix] * (1 - tx) + grid[iy + 1][ix + 1] * tx
            value += weight * (top * (1 - ty) + bottom * ty)
            weight /= 2
        return 255 * value / 0.9375

    return at


PATTERNS = [
    (1, "Waves.raw", 256, 256, waves),
    (2, "Weave.raw", 256, 256, weave),
    (3, "Bricks.raw", 512, 256, bricks),
    (4, "Clouds.raw", 256, 256, clouds(20260104)),
    (5, "Rings.raw", 384, 384, rings),
    (6, "Diagonals.raw", 256, 256, diagonals),
]


def image(width, height, shade):
    out = bytearray(width * height)
    for y in range(height):
        for x in range(width):
            out[y * width + x] = max(0, min(255, round(shade(x, y, width, height))))
    return bytes(out)


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    if argv[1] == "--list":
        print("\n".join(["InfoList.xml"] + [name for _, name, _, _, _ in PATTERNS]))
        return 0
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    entries = []
    for menu_id, name, width, height, shade in PATTERNS:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(image(width, height, shade))
        entries.append({"menuID": menu_id, "fileName": name, "compress": 0, "width": width, "height": height})
    with open(os.path.join(folder, "InfoList.xml"), "wb") as f:
        plistlib.dump({"DataInfo": entries}, f, fmt=plistlib.FMT_XML, sort_keys=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
