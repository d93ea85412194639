#!/usr/bin/python3
"""Reads a status sheet's PDF back with pdfminer (a reader, not a renderer)
and prints one line per fact: "pages N", "mediabox X0 Y0 X1 Y1", a line
"string X Y SIZE TEXT" for each string (a run of glyphs on one baseline
with no gap wider than half the font size; X Y its baseline origin) and a
line "box X0 Y0 X1 Y1" for each rectangle and line drawn."""

import sys

from pdfminer.converter import PDFPageAggregator
from pdfminer.layout import LTChar, LTCurve, LTLine, LTRect
from pdfminer.pdfinterp import PDFPageInterpreter, PDFResourceManager
from pdfminer.pdfpage import PDFPage


def walk(item):
    yield item
    if hasattr(item, "__iter__"):
        for child in item:
            yield from walk(child)


def main(path):
    manager = PDFResourceManager()
    device = PDFPageAggregator(manager, laparams=None)
    interpreter = PDFPageInterpreter(manager, device)
    with open(path, "rb") as f:
        pages = list(PDFPage.get_pages(f))
        print("pages %d" % len(pages))
        if not pages:
            return
        interpreter.process_page(pages[0])
        layout = device.get_result()
    chars = []
    boxes = []
    for item in walk(layout):
        if isinstance(item, LTChar):
            chars.append((item.matrix[5], item.matrix[4], item.x1, item.size, item.get_text()))
        elif isinstance(item, (LTRect, LTLine, LTCurve)):
            boxes.append([item.x0, item.y0, item.x1, item.y1])
    chars.sort(key=lambda c: (-round(c[0], 2), c[1]))
    strings = []
    for y, x, right, size, text in chars:
        last = strings[-1] if strings else None
        if last and abs(last["y"] - y) < 0.01 and x - last["right"] <= 0.5 * size:
            last["text"] += text
            last["right"] = right
        else:
            strings.append({"text": text, "x": x, "y": y, "right": right, "size": size})
    print("mediabox %s" % " ".join("%.4f" % v for v in pages[0].mediabox))
    for s in strings:
        print("string %.4f %.4f %.4f %s" % (s["x"], s["y"], s["size"], s["text"]))
    for b in boxes:
        print("box %.4f %.4f %.4f %.4f" % tuple(b))


if __name__ == "__main__":
    main(sys.argv[1])
