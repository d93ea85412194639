#!/usr/bin/env python3
"""Draws the status monitors' own pictures as uncompressed RGBA TIFF files:
status icons, paper sources, toners, photoconductors, parts, bar fills, job
states, page arrows, the page buttons and the printer pictures the monitors
fall back on.
data/models/make_tables.py takes the sample printers' pictures from
model_picture().

Usage: make_monitor_pictures.py <output folder> <name>.tif...
Every name must be one this script knows.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "dialog", "tools"))
from tiff_pictures import draw, tiff  # noqa: E402

CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
INK = (60, 60, 60, 255)
GREY = (150, 150, 150, 255)
LIGHT = (215, 215, 215, 255)
GREEN = (40, 160, 70, 255)
ORANGE = (235, 140, 30, 255)
RED = (205, 40, 40, 255)
BLUE = (40, 110, 200, 255)
COLOURS = {
    "K": (35, 35, 35, 255),
    "C": (0, 160, 220, 255),
    "M": (215, 0, 120, 255),
    "Y": (245, 210, 0, 255),
}


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def box(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def frame(left, top, right, bottom):
    inside = box(left, top, right, bottom)
    return lambda x, y: inside(x, y) and (x in (left, right) or y in (top, bottom))


def line(x0, y0, x1, y1, width):
    """A thick segment from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2

    return inside


def layers(*shapes):
    """The topmost shape's colour at each point: later shapes cover earlier ones."""

    def colour_at(x, y):
        for inside, colour in reversed(shapes):
            if inside(x, y):
                return colour
        return CLEAR

    return colour_at


def digit_dots(count, cx, cy):
    """count small dots in a row centred on (cx, cy): the cassette number."""
    start = cx - (count - 1) * 2.5
    return [(disc(start + 5 * i, cy, 1.6), WHITE) for i in range(count)]


# ------------------------------------------------------------- status icons

STATUS_MARKS = {
    "1ready": (GREEN, [line(9, 16, 14, 21, 3), line(14, 21, 23, 11, 3)]),
    "2cover": (ORANGE, [frame(9, 9, 22, 22), line(9, 9, 15, 4, 2)]),
    "3com": (GREY, [line(8, 16, 24, 16, 3), line(8, 11, 13, 11, 2), line(19, 21, 24, 21, 2)]),
    "5toner": (ORANGE, [box(12, 8, 19, 22), box(14, 5, 17, 8)]),
    "6load": (ORANGE, [frame(9, 7, 22, 24), line(11, 12, 20, 12, 1), line(11, 16, 20, 16, 1)]),
    "7eject": (ORANGE, [line(16, 8, 9, 17, 3), line(16, 8, 23, 17, 3), box(9, 21, 23, 23)]),
    "8jam": (RED, [line(8, 12, 13, 20, 3), line(13, 20, 18, 12, 3), line(18, 12, 23, 20, 3)]),
    "9staple": (ORANGE, [box(8, 10, 23, 12), box(8, 10, 10, 20), box(21, 10, 23, 20)]),
    "10error": (RED, [line(10, 10, 21, 21, 3), line(21, 10, 10, 21, 3)]),
}


def status_icon(name):
    colour, marks = STATUS_MARKS[name]
    return 32, 32, layers((disc(15.5, 15.5, 15), colour), *[(m, WHITE) for m in marks])


# ------------------------------------------------------------ paper sources


def source_icon(count, grey, multi_purpose=False):
    body = GREY if grey else BLUE
    shapes = [(box(3, 10, 28, 25), body), (frame(3, 10, 28, 25), INK), (box(6, 6, 25, 10), WHITE),
              (frame(6, 6, 25, 10), INK)]
    if multi_purpose:
        shapes.append((line(3, 10, 0, 4, 2), INK))
    shapes += digit_dots(count, 15.5, 18)
    return 32, 32, layers(*shapes)


# ------------------------------------------------- toners, drums and parts


def toner_icon(colour):
    return 32, 32, layers((box(9, 4, 22, 27), COLOURS[colour]), (frame(9, 4, 22, 27), INK), (box(12, 1, 19, 4), INK))


def photo_icon(colour):
    return 32, 32, layers((disc(15.5, 15.5, 12), INK), (disc(15.5, 15.5, 10), COLOURS[colour]),
                          (disc(15.5, 15.5, 3), LIGHT))


def develop_icon(colour):
    # A developer unit: its roller in the toner's colour inside a housing.
    return 32, 32, layers((box(3, 9, 28, 23), LIGHT), (frame(3, 9, 28, 23), INK), (disc(15.5, 16, 5.5), COLOURS[colour]),
                          (disc(15.5, 16, 1.5), INK))


def waste_icon():
    return 32, 32, layers((box(6, 8, 25, 27), (120, 95, 70, 255)), (frame(6, 8, 25, 27), INK), (box(4, 5, 27, 8), INK))


PART_SHAPES = {
    "transfer": [(box(3, 12, 28, 19), (90, 90, 160, 255)), (frame(3, 12, 28, 19), INK)],
    "fuser": [(disc(11, 15.5, 7), RED), (disc(21, 15.5, 7), ORANGE)],
    "maintenance": [(box(5, 7, 26, 24), LIGHT), (frame(5, 7, 26, 24), INK), (line(10, 20, 21, 11, 3), INK)],
    "ADFmaintenance": [(box(4, 14, 27, 25), LIGHT), (frame(4, 14, 27, 25), INK), (box(8, 5, 23, 14), WHITE),
                       (frame(8, 5, 23, 14), INK)],
    "paperRoller": [(disc(15.5, 15.5, 11), INK), (disc(15.5, 15.5, 8), GREY), (disc(15.5, 15.5, 2), INK)],
    "ServicemanReplacements": [(disc(15.5, 11, 6), INK), (box(6, 18, 25, 28), BLUE)],
}


def part_icon(name, grey):
    shapes = PART_SHAPES[name]
    if grey:
        greys = {WHITE: LIGHT, INK: (100, 100, 100, 255)}
        shapes = [(inside, greys.get(colour, GREY)) for inside, colour in shapes]
    return 32, 32, layers(*shapes)


# ---------------------------------------------------- bars, jobs and arrows

BAR_COLOURS = {
    "Black": COLOURS["K"],
    "Cyan": COLOURS["C"],
    "Magenta": COLOURS["M"],
    "Yellow": COLOURS["Y"],
    "Green": GREEN,
    "Red": RED,
    "White": WHITE,
}


def bar(colour):
    return 4, 4, lambda x, y: colour


JOB_MARKS = {
    "JobWaiting": (GREY, [line(8, 8, 8, 4, 1.5), line(8, 8, 11, 8, 1.5)]),
    "JobPrinting": (BLUE, [line(5, 8, 11, 8, 2)]),
    "JobNowPrinting": (GREEN, [line(6, 4, 11, 8, 2), line(11, 8, 6, 12, 2)]),
    "JobComplete": (GREEN, [line(4, 8, 7, 11, 2), line(7, 11, 12, 5, 2)]),
    "JobDelete": (RED, [line(5, 5, 11, 11, 2), line(11, 5, 5, 11, 2)]),
    "JobHeld": (ORANGE, [box(5, 4, 6, 11), box(10, 4, 11, 11)]),
    "JobSpooling": (GREY, [line(4, 8, 12, 8, 1.5), line(8, 4, 8, 12, 1.5)]),
}


def job_icon(name):
    colour, marks = JOB_MARKS[name]
    return 16, 16, layers((disc(7.5, 7.5, 7), colour), *[(m, WHITE) for m in marks])


def header_cell():
    return 16, 16, layers((frame(3, 2, 12, 13), INK), (line(5, 6, 10, 6, 1), INK), (line(5, 9, 10, 9, 1), INK))


def arrow(pointing_right):
    tip, back = (13, 3) if pointing_right else (2, 12)

    def inside(x, y):
        reach = abs(x - back) / abs(tip - back) * 5.5
        return abs(y - 7.5) <= 5.5 - reach and min(tip, back) <= x <= max(tip, back)

    return 16, 16, layers((inside, INK))


def page_button(pointing_right):
    """The consumables tab's 22 x 58 hover button, an arrow on a light key."""
    tip, back = (15, 7) if pointing_right else (6, 14)

    def inside(x, y):
        reach = abs(x - back) / abs(tip - back) * 7
        return abs(y - 28.5) <= 7 - reach and min(tip, back) <= x <= max(tip, back)

    return 22, 58, layers((box(0, 0, 21, 57), LIGHT), (frame(0, 0, 21, 57), GREY), (inside, INK))


def job_end():
    return 64, 64, layers((box(14, 6, 49, 57), WHITE), (frame(14, 6, 49, 57), INK),
                          *[(line(20, y, 43, y, 1.5), GREY) for y in (16, 22, 28, 34)],
                          (disc(44, 46, 12), GREEN), (line(38, 46, 43, 51, 3), WHITE), (line(43, 51, 51, 41, 3), WHITE))


# --------------------------------------------------------- printer pictures


def printer(light, cover_open=False, paper_out=False, jam=False):
    """A 150 x 150 printer; light is the colour of its status lamp."""
    shapes = [(box(20, 55, 129, 120), LIGHT), (frame(20, 55, 129, 120), INK), (box(35, 40, 114, 55), WHITE),
              (frame(35, 40, 114, 55), INK), (box(30, 120, 119, 128), GREY), (disc(115, 68, 5), light)]
    if cover_open:
        shapes += [(line(20, 55, 45, 22, 3), INK), (line(129, 55, 104, 22, 3), INK), (line(45, 22, 104, 22, 3), INK)]
    if not paper_out:
        shapes += [(box(45, 100, 104, 110), WHITE), (frame(45, 100, 104, 110), INK)]
    if jam:
        shapes += [(disc(75, 85, 14), RED), (line(68, 78, 82, 92, 3), WHITE), (line(82, 78, 68, 92, 3), WHITE)]
    return 150, 150, layers(*shapes)


def overlay(kind):
    """A 150 x 150 layer over the printer: the spot a problem is at."""
    if kind == "other":
        return 150, 150, layers((disc(120, 30, 16), BLUE), (box(112, 22, 128, 34), WHITE), (frame(112, 22, 128, 34), INK),
                                (box(116, 34, 124, 38), WHITE))
    return 150, 150, layers((disc(75, 85, 14), RED), (line(68, 78, 82, 92, 3), WHITE), (line(82, 78, 68, 92, 3), WHITE))


# The sample printers' pictures by their picture table's numbers (100 +
# picture code): ready, printing, toner low, cover open, paper out, jam,
# trouble, no connection; and the pictures of their how-to pages.
MODEL_PICTURES = {
    101: lambda: printer(GREEN),
    102: lambda: printer(BLUE),
    103: lambda: printer(ORANGE),
    104: lambda: printer(ORANGE, cover_open=True),
    105: lambda: printer(ORANGE, paper_out=True),
    106: lambda: printer(RED, jam=True),
    107: lambda: printer(RED),
    108: lambda: printer(GREY),
    # Status-list models' printer by the list's image code: "R" an error,
    # "B" at work, "Y" a warning.
    2011: lambda: printer(RED),
    2012: lambda: printer(BLUE),
    2013: lambda: printer(ORANGE),
    # How-to pages: the front cover open, a jam inside, a source out of
    # paper, the printer ready again.
    301: lambda: printer(ORANGE, cover_open=True),
    302: lambda: printer(RED, cover_open=True, jam=True),
    303: lambda: printer(ORANGE, paper_out=True),
    304: lambda: printer(GREEN),
}


def model_picture(number):
    """The TIFF bytes of a sample printer's picture "PICT_<number>.tif"."""
    width, height, colour_at = MODEL_PICTURES[number]()
    return tiff(width, height, draw(width, height, colour_at))


PRINTER_PICTURES = {
    # Pictures of the older monitor's built-in states: no connection and
    # unknown (2200, 2201), trouble overlays (2203, 2204) and another
    # computer printing (2011 to 2013).
    "PICT_2200": lambda: printer(GREY),
    "PICT_2201": lambda: printer(RED),
    "PICT_2203": lambda: overlay("trouble"),
    "PICT_2204": lambda: overlay("other"),
    "PICT_2011": lambda: printer(GREEN),
    "PICT_2012": lambda: overlay("other"),
    "PICT_2013": lambda: printer(ORANGE),
}


def picture(name):
    if name in STATUS_MARKS:
        return status_icon(name)
    if name == "icon_none":
        return 32, 32, lambda x, y: CLEAR
    if name in ("Tray", "Tray_gray"):
        return source_icon(0, name.endswith("_gray"))
    if name in ("MPcst", "mp_caset_gray"):
        return source_icon(0, name == "mp_caset_gray", multi_purpose=True)
    if name.startswith("cst"):
        number = name[3:].removesuffix("_gray")
        return source_icon(int(number), name.endswith("_gray"))
    if name.startswith("Toner"):
        return toner_icon(name[5:])
    if name == "Photo":
        return photo_icon("K")
    if name.startswith("Photo"):
        return photo_icon(name[5:])
    if name == "Waste":
        return waste_icon()
    if name.startswith("develop"):
        return develop_icon(name[7:])
    if name.removesuffix("_gray") in PART_SHAPES:
        return part_icon(name.removesuffix("_gray"), name.endswith("_gray"))
    if name in BAR_COLOURS:
        return bar(BAR_COLOURS[name])
    if name in JOB_MARKS:
        return job_icon(name)
    if name == "HeaderCell":
        return header_cell()
    if name in ("prevBtn", "nextBtn"):
        return arrow(name == "nextBtn")
    if name in ("prevBtn2", "nextBtn2"):
        return page_button(name == "nextBtn2")
    if name == "JobEnd":
        return job_end()
    if name in PRINTER_PICTURES:
        return PRINTER_PICTURES[name]()
    raise SystemExit("make_monitor_pictures.py: no picture named %s" % name)


def main(folder, names):
    os.makedirs(folder, exist_ok=True)
    for file_name in names:
        width, height, colour_at = picture(file_name.removesuffix(".tif"))
        with open(os.path.join(folder, file_name), "wb") as f:
            f.write(tiff(width, height, draw(width, height, colour_at)))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2:])
