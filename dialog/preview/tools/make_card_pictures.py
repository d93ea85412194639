#!/usr/bin/env python3
"""Writes the page card's pictures: the document kinds as JPEG files
("doc", "doc1", "cad" with their landscape twins ending in "L", "custom",
the photo "QWDData"), the printer on the information page ("printer.jpg")
and the version page's logo band ("logo.tiff"). They are drawn here, pixel
by pixel; the JPEG files go through cjpeg.

Usage: make_card_pictures.py <output folder> <cjpeg>
"""

import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from tiff_pictures import draw, tiff  # noqa: E402

WHITE = (255, 255, 255, 255)
CLEAR = (0, 0, 0, 0)
TEXT = (70, 70, 70, 255)
TITLE = (30, 60, 120, 255)
RULE = (200, 200, 200, 255)


def text_page(width, height, picture):
    """A page of text: a title, lines of text in two blocks and, when
    picture is given, a coloured figure beside the second block."""
    margin = width // 10
    fig = (width // 2, int(height * 0.45), width - margin, int(height * 0.7))

    def colour_at(x, y):
        if margin <= x < width // 2 and height // 12 <= y < height // 12 + height // 30:
            return TITLE
        if picture and fig[0] <= x < fig[2] and fig[1] <= y < fig[3]:
            return picture(x - fig[0], y - fig[1], fig[2] - fig[0], fig[3] - fig[1])
        right = fig[0] - margin // 2 if picture and fig[1] <= y < fig[3] else width - margin
        line = height // 40
        top = height // 6
        if margin <= x < right and y >= top and y < height - margin and (y - top) % (2 * line) < line:
            # Ragged line ends, the same every build.
            row = (y - top) // (2 * line)
            if x < right - (row * 37 % 5) * width // 40:
                return TEXT
        return WHITE

    return colour_at


def chart(x, y, w, h):
    # Four bars on a light frame.
    if x in (0, w - 1) or y in (0, h - 1):
        return RULE
    bars = [(200, 70, 60), (240, 170, 40), (70, 150, 80), (60, 110, 200)]
    slot = x * 4 // w
    left = slot * w // 4 + w // 16
    top = h - 1 - (h - 4) * (slot + 2) // 6
    if left <= x < left + w // 8 and y >= top:
        return bars[slot] + (255,)
    return WHITE


def photo(x, y, w, h):
    # Sky, sun and hills, with a little grain so the photo looks like one.
    grain = ((x * 7919 + y * 104729) % 13) - 6
    if (x - w * 0.72) ** 2 + (y - h * 0.3) ** 2 <= (h * 0.11) ** 2:
        base = (250, 205, 60)
    elif y > h * (0.62 + 0.08 * math.sin(x * 6.0 / w)):
        base = (60 + y * 40 // h, 140, 70)
    else:
        base = (120 + y * 60 // h, 170 + y * 40 // h, 235)
    return tuple(max(0, min(255, c + grain)) for c in base) + (255,)


def cad(width, height):
    """A technical drawing: a frame, a title block, a part with its holes
    and dimension lines."""
    cx, cy = width * 0.45, height * 0.45
    r = min(width, height) * 0.22
    ink = (20, 40, 110, 255)

    def colour_at(x, y):
        if x in (4, width - 5) or y in (4, height - 5):
            return ink
        if x >= width * 0.62 and y >= height * 0.85 and (x == int(width * 0.62) or y == int(height * 0.85)):
            return ink
        if abs(math.hypot(x - cx, y - cy) - r) < 0.8 or abs(math.hypot(x - cx, y - cy) - r * 0.35) < 0.8:
            return ink
        if abs(x - cx) < r * 1.6 and abs(y - cy) < r * 1.2 and (abs(abs(x - cx) - r * 1.6) < 1 or abs(abs(y - cy) - r * 1.2) < 1):
            return ink
        if (x == int(cx) or y == int(cy)) and (x + y) % 6 < 3 and abs(x - cx) < r * 1.8 and abs(y - cy) < r * 1.4:
            return (200, 60, 60, 255)
        if y == int(cy + r * 1.45) and abs(x - cx) <= r * 1.6:
            return TEXT
        return WHITE

    return colour_at


def printer(x, y):
    # A page printer seen from the front, on the information page's scene.
    w, h = 250, 180
    if 40 <= x < 210 and 40 <= y < 150:
        if 40 <= x < 210 and 40 <= y < 52:
            return (150, 155, 165, 255)
        if 60 <= x < 190 and 70 <= y < 78:
            return (40, 40, 45, 255)
        if 60 <= x < 190 and 110 <= y < 140:
            return (200, 203, 210, 255) if y % 10 else (160, 163, 170, 255)
        if 170 <= x < 185 and 56 <= y < 64:
            return (60, 190, 90, 255)
        return (225, 228, 235, 255)
    if 70 <= x < 180 and 20 <= y < 40 and (x - 70) < (y - 20) * 6 + 40:
        return WHITE if (y % 4) else RULE
    if 35 <= x < 215 and 150 <= y < 156:
        return (110, 112, 120, 255)
    return WHITE if 0 <= x < w and 0 <= y < h else CLEAR


def logo(x, y):
    # A band of three slanted stripes on white: the version page's logo.
    for i, colour in enumerate([(30, 60, 120), (60, 110, 200), (140, 180, 230)]):
        if 0 <= (x - y // 2) - 20 - i * 18 < 12:
            return colour + (255,)
    return WHITE


def ppm(width, height, pixels):
    head = b"P6\n%d %d\n255\n" % (width, height)
    return head + bytes(v for p in pixels for v in p[:3])


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, cjpeg = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "doc": (210, 297, text_page(210, 297, None)),
        "docL": (297, 210, text_page(297, 210, None)),
        "doc1": (210, 297, text_page(210, 297, chart)),
        "doc1L": (297, 210, text_page(297, 210, chart)),
        "cad": (210, 297, cad(210, 297)),
        "cadL": (297, 210, cad(297, 210)),
        "custom": (210, 297, text_page(210, 297, photo)),
        "QWDData": (300, 200, lambda x, y: photo(x, y, 300, 200)),
        "printer": (250, 180, printer),
    }
    for name, (width, height, colour_at) in pictures.items():
        source = ppm(width, height, draw(width, height, colour_at))
        with open(os.path.join(folder, name + ".jpg"), "wb") as out:
            subprocess.run([cjpeg, "-quality", "90"], input=source, stdout=out, check=True)
    with open(os.path.join(folder, "logo.tiff"), "wb") as out:
        out.write(tiff(250, 200, draw(250, 200, logo)))


if __name__ == "__main__":
    main()
