#!/usr/bin/python3
"""Writes documents made to exhaust a PDF printer's memory or time: each is
small on disk (or plain in its structure) and asks for far more than a page
can show. The tests and the bench script make them at run time.

    hostile_documents.py CASE OUT.pdf [SCALE]

SCALE (default 1) multiplies the counts of the cases that have one, so a
test can make a smaller document of the same kind.

image-huge      an RGB image of 11,500 x 11,500 samples (just under the
                interpreter's image limit) from a few bytes of Flate data
image-over      an image that claims 100,000 x 100,000 samples
inline-huge     an inline image mask of 11,500 x 11,500 dots in a few bytes
count-huge      a page tree whose Count claims two billion pages
string-50mb     one text string of 50 MB shown with Helvetica
predictor       Flate data with a PNG predictor over rows of 64 MB, and an
                image whose predictor rows are 16,000 bytes, thousands of
                them, all but empty
path-million    one content stream of a million path operators: one path
                of a million segments, filled and stroked
dash-million    a dash array of a million entries over a long stroke
mesh-huge       a free-form triangle mesh of 200,000 triangles, each with
                three colours, over the page
pages-20000     20,000 pages, each a line of text
strokes-333k    one page of 333,334 separate strokes (2.5 MB of content)
tj-5m           one TJ of 5 million entries (a few tens of KB on disk)
bomb-spaces     a content stream that inflates to 1 GB of spaces
bomb-ops        a content stream that inflates to 1 GB of q Q operators
bomb-image      a 100 x 100 image whose data inflate to 1 GB
bomb-nested     a content stream of 1 GB of spaces under two Flate filters
bomb-predictor  a content stream of 1 GB through a PNG predictor of
                1,000-byte rows
patterns-2000   2,000 tiling patterns, each cell filled with the next
pages-10000     10,000 pages sharing one content stream object
"""

import struct
import sys
import zlib

A4 = (595, 842)


class Pdf:
    """Objects by number (1 catalog, 2 page tree); written with a
    cross-reference table."""

    def __init__(self):
        self.objects = {}
        self.next = 3

    def add(self, body, num=None):
        if num is None:
            num = self.next
            self.next += 1
        self.objects[num] = body if isinstance(body, bytes) else body.encode("latin-1")
        return num

    def stream(self, data, entries="", compress=False):
        if compress:
            data = zlib.compress(data, 9)
            entries += " /Filter /FlateDecode"
        return self.add(b"<< /Length %d %s >>\nstream\n" % (len(data), entries.encode("latin-1")) + data +
                        b"\nendstream")

    def page(self, content, resources="", size=A4):
        contents = self.stream(content, compress=True)
        return self.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Contents %d 0 R /Resources << %s >> >>" %
                        (size[0], size[1], contents, resources))

    def write(self, path, pages, count=None):
        self.add("<< /Type /Catalog /Pages 2 0 R >>", 1)
        kids = b" ".join(b"%d 0 R" % p for p in pages)
        self.add(b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % (len(pages) if count is None else count), 2)
        with open(path, "wb") as f:
            f.write(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
            offsets = {}
            at = f.tell()
            for num in sorted(self.objects):
                offsets[num] = at
                chunk = b"%d 0 obj\n" % num + self.objects[num] + b"\nendobj\n"
                f.write(chunk)
                at += len(chunk)
            size = max(self.objects) + 1
            table = [b"xref\n0 %d\n0000000000 65535 f \n" % size]
            for num in range(1, size):
                table.append(b"%010d 00000 n \n" % offsets[num] if num in offsets else b"0000000000 65535 f \n")
            f.write(b"".join(table))
            f.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, at))


def repeated_deflated(unit, total):
    """Flate data of unit repeated up to total bytes, a megabyte at a time."""
    z = zlib.compressobj(9)
    block = unit * ((1 << 20) // len(unit))
    parts = []
    while total > 0:
        n = min(total, len(block))
        parts.append(z.compress(block[:n]))
        total -= n
    parts.append(z.flush())
    return b"".join(parts)


def zeros_deflated(count):
    """Flate data of count zero bytes."""
    return repeated_deflated(b"\0", count)


HELVETICA = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>"


def image_huge(pdf, scale):
    side = 11500
    # A few rows of data: the rest of the image reads as missing samples.
    img = pdf.stream(zeros_deflated(side * 3 * 4),
                     "/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8 /Filter /FlateDecode" % (side, side))
    return [pdf.page(b"q 500 0 0 700 40 60 cm /Im1 Do Q", "/XObject << /Im1 %d 0 R >>" % img)]


def image_over(pdf, scale):
    img = pdf.stream(zeros_deflated(300000),
                     "/Type /XObject /Subtype /Image /Width 100000 /Height 100000 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8 /Filter /FlateDecode")
    return [pdf.page(b"q 500 0 0 700 40 60 cm /Im1 Do Q", "/XObject << /Im1 %d 0 R >>" % img)]


def inline_huge(pdf, scale):
    side = 11500
    data = zeros_deflated(side * ((side + 7) // 8) // 64)
    content = (b"q 500 0 0 700 40 60 cm BI /W %d /H %d /IM true /F /Fl ID " % (side, side) + data +
               b"\nEI Q 0 g 100 100 m 200 200 l S")
    return [pdf.page(content)]


def count_huge(pdf, scale):
    return [pdf.page(b"BT /F1 24 Tf 72 700 Td (One page) Tj ET", HELVETICA)]


def string_50mb(pdf, scale):
    text = b"A" * (50_000_000 // scale)
    return [pdf.page(b"BT /F1 12 Tf 10 400 Td (" + text + b") Tj ET", HELVETICA)]


def predictor(pdf, scale):
    # Page 1's content: Columns * Colors bytes a predictor row, 64 MB.
    wide = zlib.compress(b"\x00" * 64 + b"0 g 100 100 m 200 200 l S\n", 9)
    contents = pdf.add(b"<< /Length %d /Filter /FlateDecode /DecodeParms << /Predictor 15 /Columns 16777216 "
                       b"/Colors 4 >> >>\nstream\n" % len(wide) + wide + b"\nendstream")
    first = pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R >>" % contents)
    # Page 2: an image of 4,000 rows of 16,000 bytes through a predictor,
    # each row of the data one filter byte and nothing else.
    rows = 4000
    img = pdf.stream(zlib.compress(b"\x02" * rows, 9),
                     "/Type /XObject /Subtype /Image /Width 4000 /Height %d /ColorSpace /DeviceCMYK "
                     "/BitsPerComponent 8 /Filter /FlateDecode "
                     "/DecodeParms << /Predictor 15 /Columns 4000 /Colors 4 >>" % rows)
    # Page 3: an image one row high whose predictor row is 64 MB.
    line = pdf.stream(zlib.compress(bytes(4096), 9),
                      "/Type /XObject /Subtype /Image /Width 16777216 /Height 1 /ColorSpace /DeviceCMYK "
                      "/BitsPerComponent 8 /Filter /FlateDecode "
                      "/DecodeParms << /Predictor 15 /Columns 16777216 /Colors 4 >>")
    return [first,
            pdf.page(b"q 500 0 0 700 40 60 cm /Im1 Do Q", "/XObject << /Im1 %d 0 R >>" % img),
            pdf.page(b"q 500 0 0 10 40 60 cm /Im2 Do Q", "/XObject << /Im2 %d 0 R >>" % line)]


def path_million(pdf, scale):
    count = 1_000_000 // scale
    parts = [b"0.5 w 0 0 1 RG 1 0 0 rg 50 50 m"]
    for i in range(count):
        parts.append(b"%d %d l" % (50 + (i * 37) % 500, 50 + (i * 91) % 740))
    parts.append(b"h B")
    return [pdf.page(b"\n".join(parts))]


def dash_million(pdf, scale):
    count = 1_000_000 // scale
    dashes = b" ".join(b"0.01 0.02" for _ in range(count // 2))
    content = b"2 w [" + dashes + b"] 0 d 40 40 m 555 802 l 40 802 l 555 40 l S"
    return [pdf.page(content)]


def mesh_huge(pdf, scale):
    count = 200_000 // scale
    data = bytearray()
    for i in range(count):
        for k in range(3):
            x = (i * 131 + k * 9973) % 65536
            y = (i * 71 + k * 7919) % 65536
            data += struct.pack(">BHHBBB", 0, x, y, (i + k * 85) % 256, (i * 3 + k * 40) % 256, (i * 7) % 256)
    sh = pdf.stream(bytes(data), "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 16 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 595 0 842 0 1 0 1 0 1]", compress=True)
    return [pdf.page(b"/Sh1 sh", "/Shading << /Sh1 %d 0 R >>" % sh)]


def pages_many(pdf, scale):
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    count = 20000 // scale
    return [pdf.page(b"BT /F1 12 Tf 72 720 Td (Page %d) Tj ET" % n, "/Font << /F1 %d 0 R >>" % font)
            for n in range(1, count + 1)]


def strokes(pdf, scale):
    count = 333_334 // scale
    parts = [b"0.2 w"]
    for i in range(count):
        x = 20 + (i * 37) % 550
        y = 20 + (i * 91) % 800
        parts.append(b"%d %d m %d %d l S" % (x, y, x + 5, y + 3))
    return [pdf.page(b"\n".join(parts))]


def tj_many(pdf, scale):
    count = 5_000_000 // scale
    return [pdf.page(b"BT /F1 12 Tf 10 400 Td [" + b"(A)-1 " * (count // 2) + b"] TJ ET", HELVETICA)]


def content_bomb(pdf, data, entries="/Filter /FlateDecode"):
    contents = pdf.add(b"<< /Length %d %s >>\nstream\n" % (len(data), entries.encode("latin-1")) + data +
                       b"\nendstream")
    return [pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R >>" % contents)]


def bomb_spaces(pdf, scale):
    return content_bomb(pdf, repeated_deflated(b" ", (1 << 30) // scale))


def bomb_ops(pdf, scale):
    return content_bomb(pdf, repeated_deflated(b"q Q\n", (1 << 30) // scale))


def bomb_image(pdf, scale):
    img = pdf.stream(repeated_deflated(b"\x80", (1 << 30) // scale),
                     "/Type /XObject /Subtype /Image /Width 100 /Height 100 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8 /Filter /FlateDecode")
    return [pdf.page(b"q 500 0 0 700 40 60 cm /Im1 Do Q 0 g 100 100 m 200 200 l S", "/XObject << /Im1 %d 0 R >>" % img)]


def bomb_nested(pdf, scale):
    inner = repeated_deflated(b" ", (1 << 30) // scale)
    return content_bomb(pdf, zlib.compress(inner, 9), "/Filter [/FlateDecode /FlateDecode]")


def bomb_predictor(pdf, scale):
    row = b"\x00" + b" " * 1000
    return content_bomb(pdf, repeated_deflated(row, (1 << 30) // scale),
                        "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 1000 >>")


def patterns_nested(pdf, scale):
    count = max(2000 // scale, 2)
    first = pdf.next
    ids = list(range(first, first + count))
    pdf.next += count
    for i, num in enumerate(ids):
        if i + 1 < count:
            content = b"/Pattern cs /P scn 0 0 10 10 re f"
            res = "/Pattern << /P %d 0 R >>" % ids[i + 1]
        else:
            content = b"0 g 0 0 10 10 re f"
            res = ""
        pdf.add(b"<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 2 "
                b"/YStep 2 /Resources << %s >> /Length %d >>\nstream\n" % (res.encode("latin-1"), len(content)) +
                content + b"\nendstream", num)
    return [pdf.page(b"/Pattern cs /P scn 0 0 595 842 re f", "/Pattern << /P %d 0 R >>" % ids[0])]


def pages_shared(pdf, scale):
    count = 10000 // scale
    font = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
    contents = pdf.stream(b"0 0 1 rg 72 600 300 100 re f BT /F1 24 Tf 72 500 Td (The same page) Tj ET", compress=True)
    return [pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents %d 0 R "
                    "/Resources << /Font << /F1 %d 0 R >> >> >>" % (contents, font)) for _ in range(count)]


CASES = {
    "image-huge": image_huge,
    "image-over": image_over,
    "inline-huge": inline_huge,
    "count-huge": count_huge,
    "string-50mb": string_50mb,
    "predictor": predictor,
    "path-million": path_million,
    "dash-million": dash_million,
    "mesh-huge": mesh_huge,
    "pages-20000": pages_many,
    "strokes-333k": strokes,
    "tj-5m": tj_many,
    "bomb-spaces": bomb_spaces,
    "bomb-ops": bomb_ops,
    "bomb-image": bomb_image,
    "bomb-nested": bomb_nested,
    "bomb-predictor": bomb_predictor,
    "patterns-2000": patterns_nested,
    "pages-10000": pages_shared,
}


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in CASES:
        sys.exit("usage: hostile_documents.py {%s} OUT.pdf [SCALE]" % ",".join(CASES))
    scale = int(argv[3]) if len(argv) == 4 else 1
    pdf = Pdf()
    pages = CASES[argv[1]](pdf, max(scale, 1))
    pdf.write(argv[2], pages, 2147483647 if argv[1] == "count-huge" else None)


if __name__ == "__main__":
    main(sys.argv)
