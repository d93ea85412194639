#!/usr/bin/python3
"""Writes the real-document benchmark's scan: a document as scanners and
their PDF libraries write one, A4 pages at 300 dpi.

    make_scan_document.py DIR PAGES   ->  DIR/scan-PAGES.pdf

Odd pages are text: one 1-bit image of 2480 x 3508 pixels in JBIG2, its
glyphs symbols of one dictionary in the document's shared JBIG2Globals,
placed by a text region. Even pages are a colour photograph of 1240 x 877
pixels at 150 dpi in JPEG 2000 (a JP2 file coded by opj_compress at 1:20)
over the top half, and text below it as a JBIG2 image mask of the same
dictionary's symbols. The JBIG2 coder and the JPEG 2000 helper are the
tests' (tests/support/pdf/scan_documents.py); the glyphs are DejaVu Serif's
(fonts-dejavu-core) at 10 points, through python3-fonttools.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support", "pdf"))
sys.path.insert(0, HERE)

from fontTools.ttLib import TTFont  # noqa: E402
from make_documents import DEJAVU, WORDS, FlatteningPen, sentence  # noqa: E402
from scan_documents import (Pdf, jpeg2000, page_information, pnm, symbol_dictionary,  # noqa: E402
                            text_region)

DPI = 300
WIDTH, HEIGHT = 2480, 3508
EM = round(10 * DPI / 72)
CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:'()-"


def glyph_symbols():
    """Each character as rows of 0 and 1 one em high (baseline a fifth up),
    its advance wide: symbols of one height, placed side by side."""
    font = TTFont(DEJAVU + "DejaVuSerif.ttf")
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    scale = EM / font["head"].unitsPerEm
    base = EM // 5
    symbols = []
    for ch in CHARS:
        glyph = glyphs[cmap[ord(ch)]]
        pen = FlatteningPen(glyphs)
        glyph.draw(pen)
        width = max(1, round(glyph.width * scale))
        rows = []
        for row in range(EM):
            y = (EM - 1 - row + 0.5 - base) / scale
            crossings = []
            for poly in pen.polygons:
                for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                    if (y0 <= y) != (y1 <= y):
                        crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            crossings.sort()
            bits = [0] * width
            winding = 0
            for i, (x, d) in enumerate(crossings):
                winding += d
                if winding != 0 and i + 1 < len(crossings):
                    for col in range(max(0, math.ceil(x * scale - 0.5)),
                                     min(width, math.ceil(crossings[i + 1][0] * scale - 0.5))):
                        bits[col] = 1
            rows.append(bits)
        symbols.append(rows)
    return symbols


def text_placements(rng, symbols, top, bottom):
    """Lines of words from margin to margin between top and bottom rows, as
    (symbol, x, y) of each glyph's top-left corner."""
    index = {ch: i for i, ch in enumerate(CHARS)}
    space = EM // 4
    margin = DPI
    placed = []
    for y in range(top, bottom - EM, EM * 6 // 5):
        x = margin
        for word in sentence(rng, WORDS, 200).split():
            width = sum(len(symbols[index[c]][0]) for c in word if c in index)
            if x + width > WIDTH - margin:
                break
            for c in word:
                if c in index:
                    placed.append((index[c], x, y))
                    x += len(symbols[index[c]][0])
            x += space
    return placed


def photo(seed, width, height):
    """A PPM of a colour photograph's kind: soft gradients, a few round
    shapes and grain."""
    rng = random.Random(seed)
    spots = [(rng.randrange(width), rng.randrange(height), rng.randrange(60, 260),
              (rng.randrange(256), rng.randrange(256), rng.randrange(256))) for _ in range(6)]
    grain = bytes(rng.randrange(20) for _ in range(4099))
    data = bytearray()
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r = 40 + x * 160 // width
            g = 70 + y * 150 // height
            b = 190 - (x + y) * 110 // (width + height)
            for sx, sy, radius, colour in spots:
                if (x - sx) ** 2 + (y - sy) ** 2 < radius * radius:
                    r, g, b = (r + colour[0]) // 2, (g + colour[1]) // 2, (b + colour[2]) // 2
            n = grain[(x * 7 + y * 13) % len(grain)]
            row += bytes((min(255, r + n), min(255, g + n), min(255, b + n)))
        data += row
    return pnm(6, width, height, data)


def scan(out, pages):
    rng = random.Random(9)
    symbols = glyph_symbols()
    pdf = Pdf()
    shared = pdf.stream(symbol_dictionary(0, symbols))
    kids = []
    for n in range(pages):
        text_page = n % 2 == 0
        top = DPI if text_page else HEIGHT // 2 + DPI // 3
        placed = text_placements(rng, symbols, top, HEIGHT - DPI)
        data = page_information(WIDTH, HEIGHT) + text_region(2, [0], symbols, placed, WIDTH, HEIGHT)
        entries = ("/Type /XObject /Subtype /Image /Width %d /Height %d /BitsPerComponent 1 /Filter /JBIG2Decode "
                   "/DecodeParms << /JBIG2Globals %d 0 R >>" % (WIDTH, HEIGHT, shared))
        if text_page:
            text = pdf.stream(data, entries + " /ColorSpace /DeviceGray")
            content = b"q 595 0 0 842 0 0 cm /Text Do Q"
            xobjects = "/Text %d 0 R" % text
        else:
            text = pdf.stream(data, entries + " /ImageMask true")
            pw, ph = WIDTH // 2, HEIGHT // 4
            picture = pdf.stream(jpeg2000(photo(n, pw, ph), ".jp2", ["-r", "20"]),
                                 "/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                                 "/Filter /JPXDecode" % (pw, ph))
            content = b"q 475 0 0 336 60 456 cm /Photo Do Q q 595 0 0 842 0 0 cm /Text Do Q"
            xobjects = "/Photo %d 0 R /Text %d 0 R" % (picture, text)
        kids.append(pdf.page(content, "/XObject << %s >>" % xobjects, size=(595, 842)))
    pdf.write(out, kids)


def main():
    if len(sys.argv) != 3 or int(sys.argv[2]) <= 0:
        sys.exit("usage: make_scan_document.py DIR PAGES")
    pages = int(sys.argv[2])
    scan(os.path.join(sys.argv[1], "scan-%d.pdf" % pages), pages)


if __name__ == "__main__":
    main()
