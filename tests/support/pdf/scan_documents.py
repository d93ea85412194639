#!/usr/bin/python3
"""Writes scanned pages as scanners and their PDF libraries make them: 1-bit
pages in JBIG2 (a symbol dictionary in the stream's JBIG2Globals placed by a
text region, or one generic region), gray and colour pages in JPEG 2000 (a
bare codestream or a JP2 file, made by OpenJPEG's opj_compress). The JBIG2
coder is written here from the format's definition: an MQ arithmetic coder,
its integer and symbol-ID coders, generic regions of template 0, symbol
dictionaries and text regions.

    scan_documents.py page OUT.pdf    the tests' page (below)
    scan_documents.py pieces DIR      the page's streams as files, with the
                                      pictures they hold as PBM, PGM and PPM

The tests' page is A6 (298 x 420 points) with four images of 160 x 96
pixels, each a 2 x 2 checker whose top-left and bottom-right quarters are
black, drawn 120 x 72 points:
  Im1 at (20, 320)   JBIG2, 16-pixel squares of a global symbol dictionary
  Im2 at (158, 320)  JBIG2, one generic region
  Im3 at (20, 220)   JPEG 2000 codestream, gray
  Im4 at (158, 220)  JP2 file, RGB
The pieces: jbig2-text.jb2 with jbig2-text.globals, jbig2-generic.jb2,
checker.pbm (both JBIG2 pictures), gray.j2k with checker.pgm, rgb.jp2 with
checker.ppm, gray16.j2k (16 bits a sample, the high bytes checker.pgm's).
"""

import os
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostile_documents import Pdf  # noqa: E402

# The MQ coder's probability states: Qe, next index after an MPS, after an
# LPS, and whether an LPS switches the sense of the MPS.
QE = [
    (0x5601, 1, 1, 1), (0x3401, 2, 6, 0), (0x1801, 3, 9, 0), (0x0AC1, 4, 12, 0), (0x0521, 5, 29, 0),
    (0x0221, 38, 33, 0), (0x5601, 7, 6, 1), (0x5401, 8, 14, 0), (0x4801, 9, 14, 0), (0x3801, 10, 14, 0),
    (0x3001, 11, 17, 0), (0x2401, 12, 18, 0), (0x1C01, 13, 20, 0), (0x1601, 29, 21, 0), (0x5601, 15, 14, 1),
    (0x5401, 16, 14, 0), (0x5101, 17, 15, 0), (0x4801, 18, 16, 0), (0x3801, 19, 17, 0), (0x3401, 20, 18, 0),
    (0x3001, 21, 19, 0), (0x2801, 22, 19, 0), (0x2401, 23, 20, 0), (0x2201, 24, 21, 0), (0x1C01, 25, 22, 0),
    (0x1801, 26, 23, 0), (0x1601, 27, 24, 0), (0x1401, 28, 25, 0), (0x1201, 29, 26, 0), (0x1101, 30, 27, 0),
    (0x0AC1, 31, 28, 0), (0x09C1, 32, 29, 0), (0x08A1, 33, 30, 0), (0x0521, 34, 31, 0), (0x0441, 35, 32, 0),
    (0x02A1, 36, 33, 0), (0x0221, 37, 34, 0), (0x0141, 38, 35, 0), (0x0111, 39, 36, 0), (0x0085, 40, 37, 0),
    (0x0049, 41, 38, 0), (0x0025, 42, 39, 0), (0x0015, 43, 40, 0), (0x0009, 44, 41, 0), (0x0005, 45, 42, 0),
    (0x0001, 45, 43, 0), (0x5601, 46, 46, 0),
]


class Contexts(dict):
    """A context's probability state index and MPS, from (0, 0)."""

    def __missing__(self, key):
        self[key] = [0, 0]
        return self[key]


class MQEncoder:
    def __init__(self):
        self.a = 0x8000
        self.c = 0
        self.ct = 12
        # out[0] stands for the byte before the data, which a carry may
        # reach and which is not written.
        self.out = bytearray([0])

    def encode(self, contexts, cx, d):
        state = contexts[cx]
        qe, nmps, nlps, switch = QE[state[0]]
        self.a -= qe
        if d == state[1]:
            if self.a & 0x8000:
                self.c += qe
                return
            if self.a < qe:
                self.a = qe
            else:
                self.c += qe
            state[0] = nmps
        else:
            if self.a < qe:
                self.c += qe
            else:
                self.a = qe
            if switch:
                state[1] = 1 - state[1]
            state[0] = nlps
        while True:
            self.a <<= 1
            self.c <<= 1
            self.ct -= 1
            if self.ct == 0:
                self.byte_out()
            if self.a & 0x8000:
                break

    def byte_out(self):
        if self.out[-1] == 0xFF:
            self._put(20)
        elif self.c < 0x8000000:
            self._put(19)
        else:
            self.out[-1] += 1
            if self.out[-1] == 0xFF:
                self.c &= 0x7FFFFFF
                self._put(20)
            else:
                self._put(19)

    def _put(self, shift):
        self.out.append((self.c >> shift) & 0xFF)
        self.c &= (1 << shift) - 1
        self.ct = 27 - shift

    def finish(self):
        top = self.c + self.a
        self.c |= 0xFFFF
        if self.c >= top:
            self.c -= 0x8000
        self.c <<= self.ct
        self.byte_out()
        self.c <<= self.ct
        self.byte_out()
        if self.out[-1] != 0xFF:
            self.out.append(0xFF)
        self.out.append(0xAC)
        return bytes(self.out[1:])


# The integer coder's value ranges: prefix length, bits, offset.
RANGES = [(1, 2, 0), (2, 4, 4), (3, 6, 20), (4, 8, 84), (5, 12, 340), (5, 32, 4436)]


def encode_integer(mq, contexts, value):
    """One value (None for out-of-band) with its own contexts."""
    prev = 1

    def bit(d):
        nonlocal prev
        mq.encode(contexts, prev, d)
        prev = (prev << 1) | d if prev < 256 else (((prev << 1) | d) & 511) | 256

    sign, magnitude = (1, 0) if value is None else (int(value < 0), abs(value))
    bit(sign)
    for i, (prefix, bits, offset) in enumerate(RANGES):
        if magnitude < offset + (1 << bits) or i == len(RANGES) - 1:
            for k in range(prefix):
                bit(1 if k < prefix - 1 or i == len(RANGES) - 1 else 0)
            for k in range(bits - 1, -1, -1):
                bit(((magnitude - offset) >> k) & 1)
            return
    raise ValueError(value)


def encode_symbol_id(mq, contexts, length, value):
    prev = 1
    for k in range(length - 1, -1, -1):
        d = (value >> k) & 1
        mq.encode(contexts, prev, d)
        prev = (prev << 1) | d


def encode_generic(mq, contexts, rows, width, height):
    """A bitmap (rows of 0 and 1, 1 black) by template 0 with its nominal
    adaptive pixels, no typical prediction."""

    def px(x, y):
        return rows[y][x] if 0 <= x < width and 0 <= y < height else 0

    for y in range(height):
        for x in range(width):
            cx = (px(x - 1, y) | px(x - 2, y) << 1 | px(x - 3, y) << 2 | px(x - 4, y) << 3 |
                  px(x + 3, y - 1) << 4 | px(x + 2, y - 1) << 5 | px(x + 1, y - 1) << 6 | px(x, y - 1) << 7 |
                  px(x - 1, y - 1) << 8 | px(x - 2, y - 1) << 9 | px(x - 3, y - 1) << 10 |
                  px(x + 2, y - 2) << 11 | px(x + 1, y - 2) << 12 | px(x, y - 2) << 13 |
                  px(x - 1, y - 2) << 14 | px(x - 2, y - 2) << 15)
            mq.encode(contexts, cx, rows[y][x])


# Template 0's nominal adaptive pixels, as the segments carry them.
NOMINAL_AT = bytes([3, 0xFF, 0xFD, 0xFF, 2, 0xFE, 0xFE, 0xFE])


def segment(number, kind, data, page=1, refers=()):
    head = struct.pack(">IB", number, kind) + bytes([len(refers) << 5])
    for r in refers:
        head += struct.pack(">B" if number <= 256 else ">H" if number <= 65536 else ">I", r)
    return head + bytes([page]) + struct.pack(">I", len(data)) + data


def page_information(width, height):
    return segment(1, 48, struct.pack(">IIIIBH", width, height, 0, 0, 0, 0))


def region_information(width, height, x=0, y=0):
    return struct.pack(">IIIIB", width, height, x, y, 0)


def symbol_dictionary(number, symbols):
    """Every symbol (rows) coded and exported; IDs in the order given, which
    must run from the lowest height up."""
    mq = MQEncoder()
    dh, dw, ex, gb = Contexts(), Contexts(), Contexts(), Contexts()
    height = 0
    i = 0
    while i < len(symbols):
        h = len(symbols[i])
        encode_integer(mq, dh, h - height)
        height = h
        width = 0
        while i < len(symbols) and len(symbols[i]) == h:
            w = len(symbols[i][0])
            encode_integer(mq, dw, w - width)
            width = w
            encode_generic(mq, gb, symbols[i], w, h)
            i += 1
        encode_integer(mq, dw, None)
    encode_integer(mq, ex, 0)
    encode_integer(mq, ex, len(symbols))
    head = struct.pack(">H", 0) + NOMINAL_AT + struct.pack(">II", len(symbols), len(symbols))
    return segment(number, 0, head + mq.finish(), page=0)


def text_region(number, refers, symbols, placed, width, height):
    """Symbols (their sizes by ID) placed at (id, x, y) by their top-left
    corners, a strip a row of one y."""
    mq = MQEncoder()
    dt, fs, ds, ids = Contexts(), Contexts(), Contexts(), Contexts()
    length = max(1, (len(symbols) - 1).bit_length())
    strips = {}
    for sid, x, y in placed:
        strips.setdefault(y, []).append((x, sid))
    encode_integer(mq, dt, 0)
    strip_t = 0
    first_s = 0
    for y in sorted(strips):
        encode_integer(mq, dt, y - strip_t)
        strip_t = y
        cur_s = None
        for x, sid in sorted(strips[y]):
            if cur_s is None:
                encode_integer(mq, fs, x - first_s)
                first_s = x
            else:
                encode_integer(mq, ds, x - cur_s)
            encode_symbol_id(mq, ids, length, sid)
            cur_s = x + len(symbols[sid][0]) - 1
        encode_integer(mq, ds, None)
    # Top-left reference corner, OR onto the page, one-row strips.
    flags = 1 << 4
    data = region_information(width, height) + struct.pack(">HI", flags, len(placed)) + mq.finish()
    return segment(number, 6, data, refers=refers)


def generic_region(number, rows, width, height):
    mq = MQEncoder()
    encode_generic(mq, Contexts(), rows, width, height)
    data = region_information(width, height) + bytes([0]) + NOMINAL_AT + mq.finish()
    return segment(number, 38, data)


def checker(width, height):
    """Rows of 0 and 1: the top-left and bottom-right quarters black."""
    return [[int((x < width // 2) == (y < height // 2)) for x in range(width)] for y in range(height)]


def jbig2_text(rows, width, height, cell=16):
    """The page as squares of one global symbol: (globals, page data)."""
    square = [[1] * cell for _ in range(cell)]
    hollow = [[int(x in (0, cell - 1) or y in (0, cell - 1)) for x in range(cell)] for y in range(cell)]
    symbols = [square, hollow]
    placed = []
    for y in range(0, height, cell):
        for x in range(0, width, cell):
            if rows[y][x]:
                placed.append((0, x, y))
    globals_ = symbol_dictionary(0, symbols)
    data = page_information(width, height) + text_region(2, [0], symbols, placed, width, height)
    return globals_, data


def jbig2_generic(rows, width, height):
    return page_information(width, height) + generic_region(2, rows, width, height)


def pnm(kind, width, height, samples):
    return b"P%d\n%d %d\n%s" % (kind, width, height, b"" if kind == 4 else b"255\n") + bytes(samples)


def pbm_bytes(rows, width):
    out = bytearray()
    for row in rows:
        for x in range(0, width, 8):
            byte = 0
            for k in range(8):
                byte = byte << 1 | (row[x + k] if x + k < width else 0)
            out.append(byte)
    return out


def jpeg2000(picture, suffix, options=()):
    """opj_compress's coding of a PGM or PPM picture (lossless unless the
    options say otherwise), as a bare codestream (.j2k) or a JP2 file
    (.jp2)."""
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "in" + (".pgm" if picture.startswith(b"P5") else ".ppm"))
        target = os.path.join(work, "out" + suffix)
        with open(source, "wb") as f:
            f.write(picture)
        subprocess.run(["opj_compress", "-i", source, "-o", target, *options], check=True, stdout=subprocess.DEVNULL)
        with open(target, "rb") as f:
            return f.read()


def pictures(width=160, height=96):
    rows = checker(width, height)
    gray = [0 if v else 255 for row in rows for v in row]
    rgb = [c for v in gray for c in (v, v, v)]
    return rows, pnm(5, width, height, gray), pnm(6, width, height, rgb)


def deep_gray(width=160, height=96):
    """The checker at 16 bits a sample, its high bytes the 8-bit picture's
    and its low bytes running along the rows."""
    samples = bytearray()
    for y, row in enumerate(checker(width, height)):
        for x, v in enumerate(row):
            samples += bytes((0 if v else 255, (x + y) % 256))
    return b"P5\n%d %d\n65535\n" % (width, height) + bytes(samples)


def jbig2_image(pdf, width, height, data, globals_=None):
    entries = ("/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceGray /BitsPerComponent 1 "
               "/Filter /JBIG2Decode" % (width, height))
    if globals_ is not None:
        entries += " /DecodeParms << /JBIG2Globals %d 0 R >>" % pdf.stream(globals_)
    return pdf.stream(data, entries)


def jpx_image(pdf, width, height, data, space=None):
    entries = "/Type /XObject /Subtype /Image /Width %d /Height %d /Filter /JPXDecode" % (width, height)
    if space is not None:
        entries += " /ColorSpace " + space
    return pdf.stream(data, entries)


def test_page(out):
    width, height = 160, 96
    rows, gray, rgb = pictures(width, height)
    pdf = Pdf()
    text_globals, text_data = jbig2_text(rows, width, height)
    images = [
        jbig2_image(pdf, width, height, text_data, text_globals),
        jbig2_image(pdf, width, height, jbig2_generic(rows, width, height)),
        jpx_image(pdf, width, height, jpeg2000(gray, ".j2k"), "/DeviceGray"),
        jpx_image(pdf, width, height, jpeg2000(rgb, ".jp2")),
    ]
    places = [(20, 320), (158, 320), (20, 220), (158, 220)]
    content = b"".join(b"q 120 0 0 72 %d %d cm /Im%d Do Q " % (x, y, i + 1) for i, (x, y) in enumerate(places))
    xobjects = "/XObject << %s >>" % " ".join("/Im%d %d 0 R" % (i + 1, n) for i, n in enumerate(images))
    pdf.write(out, [pdf.page(content, xobjects, size=(298, 420))])


def pieces(folder):
    width, height = 160, 96
    rows, gray, rgb = pictures(width, height)
    text_globals, text_data = jbig2_text(rows, width, height)
    files = {
        "jbig2-text.jb2": text_data,
        "jbig2-text.globals": text_globals,
        "jbig2-generic.jb2": jbig2_generic(rows, width, height),
        "checker.pbm": pnm(4, width, height, pbm_bytes(rows, width)),
        "gray.j2k": jpeg2000(gray, ".j2k"),
        "checker.pgm": gray,
        "rgb.jp2": jpeg2000(rgb, ".jp2"),
        "checker.ppm": rgb,
        "gray16.j2k": jpeg2000(deep_gray(width, height), ".j2k"),
    }
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main(argv):
    if len(argv) != 3 or argv[1] not in ("page", "pieces"):
        sys.stderr.write(__doc__)
        return 2
    (test_page if argv[1] == "page" else pieces)(argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
