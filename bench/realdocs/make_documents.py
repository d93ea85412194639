#!/usr/bin/python3
"""Writes the real-document benchmark's PDFs: documents made the way office
suites, PDF libraries and TeX write them, from fonts that bootstrap installs
(fonts-dejavu-core, fonts-liberation2, fonts-ipafont-gothic, fonts-lmodern)
with python3-fonttools for the subsets.

    make_documents.py DIR PAGES   ->  DIR/NAME-PAGES.pdf for every NAME below

office     body text in an embedded DejaVu Serif subset (TrueType, WinAnsi),
           headings in a DejaVu Sans Bold subset, footers in Helvetica
report     symbolic TrueType subsets with their own codes and a ToUnicode
           map (Liberation Serif, Sans and Mono), as PDF libraries write them
standard   the standard Type 1 fonts, not embedded (Times, Helvetica, Courier)
cid        composite fonts: CID TrueType subsets of DejaVu Sans (Greek,
           Cyrillic) and IPA Gothic (Japanese), Identity-H
tex        a TeX paper: embedded Type 1 (Latin Modern), Type 1C headings and
           Type 3 bitmap fonts (each glyph a 24 x 32 image mask) at text size
display    Type 3 bitmap glyphs at 500 to 600 pt, rotated Type 3 text, text
           in every render mode and clipping text
mixed      text, a photograph, vector art and a Type 3 line on every page

and the kinds of people_documents.py (word, texpaper, texclip, manual,
photos).
"""

import io
import math
import random
import sys
import zlib

from fontTools import subset
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

DEJAVU = "/usr/share/fonts/truetype/dejavu/"
LIBERATION = "/usr/share/fonts/truetype/liberation2/"
IPA_GOTHIC = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
LM_PFB = "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"
LM_OTF_REGULAR = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf"
LM_OTF_BOLD = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-bold.otf"

WORDS = ("the of printer page driver queue paper tray colour toner office document text line font glyph "
         "image report table figure section result value number request status network job memory "
         "resolution engine sheet duplex margin header footer summary quarterly budget meeting minutes "
         "project schedule delivery customer invoice contract policy review approval draft final").split()
GREEK = "αβγ δεζ ηθι κλμ νξο πρσ τυφ χψω Ελλάδα γλώσσα κείμενο εκτυπωτής σελίδα".split()
CYRILLIC = "принтер страница документ текст шрифт бумага очередь задание отчёт таблица".split()
WORDS_TEXT = "Render mode"
JAPANESE = "印刷機の用紙を確認してください。文書は正しく印刷されました。会議の議事録と報告書を送ります。"

A4 = (595, 842)


class Pdf:
    """Objects by number; written with a cross-reference table."""

    def __init__(self):
        self.objects = {}
        self.next = 3

    def reserve(self):
        n = self.next
        self.next += 1
        return n

    def add(self, body, num=None):
        num = num or self.reserve()
        self.objects[num] = body if isinstance(body, bytes) else body.encode("latin-1")
        return num

    def stream(self, data, entries="", compress=True, num=None):
        if compress:
            data = zlib.compress(data, 6)
            entries += " /Filter /FlateDecode"
        return self.add(b"<< /Length %d %s >>\nstream\n" % (len(data), entries.encode("latin-1")) + data +
                        b"\nendstream", num)

    def write(self, path, pages):
        self.add("<< /Type /Catalog /Pages 2 0 R >>", 1)
        self.add("<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % p for p in pages), len(pages)), 2)
        out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        for num in sorted(self.objects):
            offsets[num] = len(out)
            out += b"%d 0 obj\n" % num + self.objects[num] + b"\nendobj\n"
        xref = len(out)
        size = max(self.objects) + 1
        out += b"xref\n0 %d\n0000000000 65535 f \n" % size
        for num in range(1, size):
            out += b"%010d 00000 n \n" % offsets[num] if num in offsets else b"0000000000 65535 f \n"
        out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
        with open(path, "wb") as f:
            f.write(out)


def pdf_string(s):
    out = bytearray(b"(")
    for b in s:
        if b in b"()\\":
            out += b"\\" + bytes([b])
        elif 32 <= b < 127:
            out.append(b)
        else:
            out += b"\\%03o" % b
    return bytes(out + b")")


def hex_string(b):
    return b"<" + b.hex().encode() + b">"


def subset_font(path, text=None, glyph_ids=None, keep_names=False):
    """A subset of the font as bytes and the subset font."""
    options = subset.Options()
    options.notdef_outline = True
    options.name_IDs = []
    options.layout_features = []
    options.drop_tables += ["FFTM"]
    options.glyph_names = keep_names
    options.recalc_bounds = False  # the head box stays the whole font's, as office suites leave it
    font = TTFont(path)
    sub = subset.Subsetter(options)
    sub.populate(text=text or "", gids=glyph_ids or [])
    sub.subset(font)
    data = io.BytesIO()
    font.save(data)
    return data.getvalue(), font


def tag(index, name):
    return "%s+%s" % ("".join(chr(ord("A") + (index // 26 ** k) % 26) for k in range(6)), name)


def descriptor(pdf, font, name, flags, file_key=None, file_num=None):
    head = font["head"]
    scale = 1000.0 / head.unitsPerEm
    box = [round(v * scale) for v in (head.xMin, head.yMin, head.xMax, head.yMax)]
    hhea = font["hhea"]
    entries = ("<< /Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [%d %d %d %d] /ItalicAngle 0 "
               "/Ascent %d /Descent %d /CapHeight %d /StemV 80" %
               (name, flags, *box, round(hhea.ascent * scale), round(hhea.descent * scale),
                round(hhea.ascent * scale * 0.7)))
    if file_key:
        entries += " /%s %d 0 R" % (file_key, file_num)
    return pdf.add(entries + " >>")


def to_unicode(pdf, mapping):
    """A ToUnicode CMap from code bytes to text."""
    lines = ["/CIDInit /ProcSet findresource begin 12 dict begin begincmap",
             "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def",
             "/CMapName /Adobe-Identity-UCS def /CMapType 2 def",
             "1 begincodespacerange <%s> <%s> endcodespacerange" %
             ("00" * len(next(iter(mapping))), "ff" * len(next(iter(mapping))))]
    items = sorted(mapping.items())
    for i in range(0, len(items), 100):
        chunk = items[i:i + 100]
        lines.append("%d beginbfchar" % len(chunk))
        for code, text in chunk:
            lines.append("<%s> <%s>" % (code.hex(), text.encode("utf-16-be").hex()))
        lines.append("endbfchar")
    lines.append("endcmap CMapName currentdict /CMap defineresource pop end end")
    return pdf.stream("\n".join(lines).encode())


class SimpleTrueType:
    """A simple TrueType subset: WinAnsi text as office suites embed it, or
    symbolic with codes in the order of first use and a ToUnicode map."""

    def __init__(self, pdf, path, name, text, index, symbolic=False):
        self.symbolic = symbolic
        self.codes = {}
        if symbolic:
            for ch in dict.fromkeys(text):
                if ch not in self.codes and len(self.codes) < 254:
                    self.codes[ch] = len(self.codes) + 1
        full = TTFont(path)
        cmap = full.getBestCmap()
        data, font = subset_font(path, text="".join(sorted(set(text))))
        scale = 1000.0 / full["head"].unitsPerEm
        hmtx = full["hmtx"]
        if symbolic:
            # A (3,0) cmap from the codes to the subset's glyphs, as PDF
            # libraries write symbolic subsets.
            from fontTools.ttLib.tables._c_m_a_p import cmap_format_4
            best = font.getBestCmap()
            table = cmap_format_4(4)
            table.platformID, table.platEncID, table.language = 3, 0, 0
            table.cmap = {0xF000 + code: best[ord(ch)] for ch, code in self.codes.items() if ord(ch) in best}
            font["cmap"].tables = [table]
            out = io.BytesIO()
            font.save(out)
            data = out.getvalue()
            first, last = 1, len(self.codes)
            widths = [0] * (last - first + 1)
            for ch, code in self.codes.items():
                widths[code - first] = round(hmtx[cmap.get(ord(ch), ".notdef")][0] * scale)
        else:
            first, last = 32, 126
            widths = [round(hmtx[cmap.get(c, ".notdef")][0] * scale) for c in range(first, last + 1)]
        file_num = pdf.stream(data, "/Length1 %d" % len(data))
        subset_name = tag(index, name)
        desc = descriptor(pdf, full, subset_name, 4 if symbolic else 32, "FontFile2", file_num)
        entries = ("<< /Type /Font /Subtype /TrueType /BaseFont /%s /FirstChar %d /LastChar %d /Widths [%s] "
                   "/FontDescriptor %d 0 R" % (subset_name, first, last, " ".join(map(str, widths)), desc))
        if symbolic:
            entries += " /ToUnicode %d 0 R" % to_unicode(pdf, {bytes([c]): ch for ch, c in self.codes.items()})
        else:
            entries += " /Encoding /WinAnsiEncoding"
        self.num = pdf.add(entries + " >>")

    def encode(self, s):
        if self.symbolic:
            return pdf_string(bytes(self.codes[ch] for ch in s if ch in self.codes))
        return pdf_string(s.encode("latin-1", "replace"))


class Standard:
    def __init__(self, pdf, name):
        self.num = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /%s /Encoding /WinAnsiEncoding >>" % name)

    def encode(self, s):
        return pdf_string(s.encode("latin-1", "replace"))


class CidTrueType:
    """A Type 0 font over a CID TrueType subset: CIDs are the subset's glyph
    indices (Identity-H, CIDToGIDMap Identity), with a ToUnicode map."""

    def __init__(self, pdf, path, name, text, index):
        data, font = subset_font(path, text="".join(sorted(set(text))))
        cmap = font.getBestCmap()
        order = font.getGlyphOrder()
        self.gids = {ch: order.index(cmap[ord(ch)]) for ch in set(text) if ord(ch) in cmap}
        scale = 1000.0 / font["head"].unitsPerEm
        hmtx = font["hmtx"]
        widths = " ".join("%d [%d]" % (gid, round(hmtx[order[gid]][0] * scale)) for gid in sorted(self.gids.values()))
        file_num = pdf.stream(data, "/Length1 %d" % len(data))
        subset_name = tag(index, name)
        desc = descriptor(pdf, TTFont(path), subset_name, 4, "FontFile2", file_num)
        cid = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) "
                      "/Ordering (Identity) /Supplement 0 >> /FontDescriptor %d 0 R /DW 1000 /W [%s] "
                      "/CIDToGIDMap /Identity >>" % (subset_name, desc, widths))
        uni = to_unicode(pdf, {gid.to_bytes(2, "big"): ch for ch, gid in self.gids.items()})
        self.num = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H /DescendantFonts "
                           "[%d 0 R] /ToUnicode %d 0 R >>" % (subset_name, cid, uni))

    def encode(self, s):
        return hex_string(b"".join(self.gids[ch].to_bytes(2, "big") for ch in s if ch in self.gids))


class EmbeddedType1:
    """Latin Modern Roman as its whole Type 1 program (FontFile)."""

    def __init__(self, pdf):
        raw = open(LM_PFB, "rb").read()
        parts = []
        at = 0
        while at + 6 <= len(raw) and raw[at] == 0x80 and raw[at + 1] in (1, 2):
            n = int.from_bytes(raw[at + 2:at + 6], "little")
            parts.append(raw[at + 6:at + 6 + n])
            at += 6 + n
        clear, binary = parts[0], parts[1]
        file_num = pdf.stream(clear + binary, "/Length1 %d /Length2 %d /Length3 0" % (len(clear), len(binary)))
        desc = pdf.add("<< /Type /FontDescriptor /FontName /LMRoman10-Regular /Flags 34 /FontBBox [-430 -290 1417 "
                       "1127] /ItalicAngle 0 /Ascent 1127 /Descent -290 /CapHeight 683 /StemV 69 /FontFile %d 0 R >>"
                       % file_num)
        # The same design's metrics, from its OpenType sibling.
        metrics = TTFont(LM_OTF_REGULAR)
        cmap = metrics.getBestCmap()
        widths = " ".join(str(metrics["hmtx"][cmap[c]][0]) if c in cmap else "0" for c in range(32, 127))
        self.num = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /LMRoman10-Regular /FirstChar 32 /LastChar 126 "
                           "/Widths [%s] /Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>" % (widths, desc))

    def encode(self, s):
        return pdf_string(s.encode("latin-1", "replace"))


class EmbeddedType1C:
    """A subset of Latin Modern Roman Bold's compact program (FontFile3 Type1C)."""

    def __init__(self, pdf, text):
        _, font = subset_font(LM_OTF_BOLD, text="".join(sorted(set(text))), keep_names=True)
        out = io.BytesIO()
        font["CFF "].cff.compile(out, font)
        cmap = font.getBestCmap()
        hmtx = font["hmtx"]
        widths = " ".join(str(hmtx[cmap[c]][0]) if c in cmap else "0" for c in range(32, 127))
        file_num = pdf.stream(out.getvalue(), "/Subtype /Type1C")
        name = tag(7, "LMRoman10-Bold")
        desc = pdf.add("<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [-479 -295 1540 1134] "
                       "/ItalicAngle 0 /Ascent 1134 /Descent -295 /CapHeight 686 /StemV 100 /FontFile3 %d 0 R >>"
                       % (name, file_num))
        self.num = pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /%s /FirstChar 32 /LastChar 126 /Widths [%s] "
                           "/Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>" % (name, widths, desc))

    def encode(self, s):
        return pdf_string(s.encode("latin-1", "replace"))


class FlatteningPen(BasePen):
    """Glyph outlines as closed polygons, curves cut into short lines."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.polygons = []
        self.current = []

    def _moveTo(self, p):
        self.current = [p]

    def _lineTo(self, p):
        self.current.append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        for i in range(1, 9):
            t = i / 8
            u = 1 - t
            self.current.append(tuple(u ** 3 * a + 3 * u * u * t * b + 3 * u * t * t * c + t ** 3 * d
                                      for a, b, c, d in zip(p0, p1, p2, p3)))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        for i in range(1, 9):
            t = i / 8
            u = 1 - t
            self.current.append(tuple(u * u * a + 2 * u * t * b + t * t * c for a, b, c in zip(p0, p1, p2)))

    def _closePath(self):
        if len(self.current) > 2:
            self.polygons.append(self.current)
        self.current = []

    _endPath = _closePath


class BitmapFont:
    """A Type 3 font as TeX writes bitmap fonts: every glyph a 24 x 32 image
    mask drawn with d1, font matrix 0.0208 (one glyph pixel is 0.0208 em)."""

    W, H = 24, 32
    SCALE = 0.0208

    def __init__(self, pdf, chars):
        font = TTFont(DEJAVU + "DejaVuSans.ttf")
        glyphs = font.getGlyphSet()
        cmap = font.getBestCmap()
        upm = font["head"].unitsPerEm
        self.codes = {}
        procs = []
        widths = []
        for code, ch in enumerate(chars, start=33):
            pen = FlatteningPen(glyphs)
            glyphs[cmap[ord(ch)]].draw(pen)
            advance = glyphs[cmap[ord(ch)]].width / upm
            rows = self.rasterise(pen.polygons, upm)
            wx = round(advance / self.SCALE)
            body = ("%d 0 0 -6 %d 26 d1 q %d 0 0 %d 0 -6 cm BI /W %d /H %d /IM true /BPC 1 /D [1 0] ID " %
                    (wx, self.W, self.W, self.H, self.W, self.H)).encode() + rows + b" EI Q"
            procs.append("/g%d %d 0 R" % (code, pdf.stream(body)))
            widths.append(wx)
            self.codes[ch] = code
        self.codes[" "] = 32
        space = pdf.stream(b"10 0 0 0 0 0 d1")
        encoding = "<< /Type /Encoding /Differences [32 /space %s] >>" % " ".join(
            "/g%d" % c for c in range(33, 33 + len(chars)))
        self.num = pdf.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 -6 24 26] /FontMatrix [%g 0 0 %g 0 0] "
                           "/CharProcs << /space %d 0 R %s >> /Encoding %s /FirstChar 32 /LastChar %d "
                           "/Widths [10 %s] /Resources << >> >>" %
                           (self.SCALE, self.SCALE, space, " ".join(procs), encoding, 32 + len(chars),
                            " ".join(map(str, widths))))

    def rasterise(self, polygons, upm):
        # Glyph space to the 24 x 32 grid: one em is 1 / 0.0208 pixels,
        # the baseline 6 pixels above the bottom row; rows top first, a set
        # bit painted (Decode [1 0] takes 1 as paint).
        px = 1 / (self.SCALE * upm)
        out = bytearray()
        for row in range(self.H):
            y = (self.H - 1 - row + 0.5 - 6) / px
            crossings = []
            for poly in polygons:
                for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
                    if (y0 <= y) != (y1 <= y):
                        crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
            crossings.sort()
            bits = [0] * self.W
            winding = 0
            for i, (x, d) in enumerate(crossings):
                winding += d
                if winding != 0 and i + 1 < len(crossings):
                    a = max(0, math.ceil(x * px - 0.5))
                    b = min(self.W, math.ceil(crossings[i + 1][0] * px - 0.5))
                    for col in range(a, b):
                        bits[col] = 1
            for col in range(0, self.W, 8):
                out.append(sum(bits[col + k] << (7 - k) for k in range(8)))
        return bytes(out)

    def encode(self, s):
        return pdf_string(bytes(self.codes[ch] for ch in s if ch in self.codes))


def sentence(rng, words, length):
    s = ""
    while len(s) < length:
        s += rng.choice(words) + " "
    return s.strip()


def text_block(font, size, x, y, lines, leading):
    out = ["BT /%s %g Tf %g TL %g %g Td" % (font[0], size, leading, x, y)]
    for line in lines:
        out.append("%s Tj T*" % font[1].encode(line).decode("latin-1"))
    out.append("ET")
    return "\n".join(out)


def photo(pdf, width=300, height=200, seed=7):
    rng = random.Random(seed)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            g = rng.randrange(24)
            data += bytes((min(255, 60 + x * 190 // width + g), min(255, 90 + y * 150 // height + g),
                           min(255, 200 - (x + y) * 120 // (width + height) + g)))
    return pdf.stream(bytes(data), "/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8" % (width, height))


def page(pdf, content, fonts, xobjects=None):
    res = "<< /Font << %s >>" % " ".join("/%s %d 0 R" % (k, v.num) for k, v in fonts.items())
    if xobjects:
        res += " /XObject << %s >>" % " ".join("/%s %d 0 R" % kv for kv in xobjects.items())
    res += " >>"
    contents = pdf.stream(content.encode("latin-1"))
    return pdf.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 %d %d] /Resources %s /Contents %d 0 R >>" %
                   (A4[0], A4[1], res, contents))


def body_lines(rng, count, words=WORDS, length=84):
    return [sentence(rng, words, length) for _ in range(count)]


def office(pdf, pages, symbolic=False):
    rng = random.Random(11 if symbolic else 5)
    texts = [(sentence(rng, WORDS, 40).title(), body_lines(rng, 50)) for _ in range(pages)]
    everything = "".join(h + "".join(b) for h, b in texts) + "Page 0123456789 of"
    if symbolic:
        fonts = {"F1": SimpleTrueType(pdf, LIBERATION + "LiberationSerif-Regular.ttf", "LiberationSerif",
                                      everything, 1, True),
                 "F2": SimpleTrueType(pdf, LIBERATION + "LiberationSans-Bold.ttf", "LiberationSans-Bold",
                                      everything, 2, True),
                 "F3": SimpleTrueType(pdf, LIBERATION + "LiberationMono-Regular.ttf", "LiberationMono",
                                      everything, 3, True)}
    else:
        fonts = {"F1": SimpleTrueType(pdf, DEJAVU + "DejaVuSerif.ttf", "DejaVuSerif", everything, 1),
                 "F2": SimpleTrueType(pdf, DEJAVU + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold", everything, 2),
                 "F3": Standard(pdf, "Helvetica")}
    result = []
    for n, (heading, body) in enumerate(texts, start=1):
        parts = [text_block(("F2", fonts["F2"]), 16, 60, 790, [heading], 20),
                 text_block(("F1", fonts["F1"]), 11, 60, 760, body[:25], 13.5)]
        if symbolic:
            # A table: numbers in the monospaced font between rules.
            rows = ["%-10s %8d %8d %8d" % (rng.choice(WORDS), rng.randrange(9999), rng.randrange(9999),
                                           rng.randrange(9999)) for _ in range(8)]
            parts.append(text_block(("F3", fonts["F3"]), 9, 80, 410, rows, 12))
            parts.append("0.5 w 70 420 m 520 420 l S 70 318 m 520 318 l S")
            parts.append(text_block(("F1", fonts["F1"]), 11, 60, 290, body[25:42], 13.5))
        else:
            parts.append(text_block(("F1", fonts["F1"]), 11, 60, 420, body[25:], 13.5))
        parts.append(text_block(("F3", fonts["F3"]), 8, 280, 40, ["Page %d of %d" % (n, pages)], 10))
        result.append(page(pdf, "\n".join(parts), fonts))
    return result


def standard(pdf, pages):
    rng = random.Random(17)
    fonts = {"F1": Standard(pdf, "Times-Roman"), "F2": Standard(pdf, "Helvetica-Bold"),
             "F3": Standard(pdf, "Courier")}
    result = []
    for n in range(1, pages + 1):
        parts = [text_block(("F2", fonts["F2"]), 16, 60, 790, [sentence(rng, WORDS, 40).title()], 20),
                 text_block(("F1", fonts["F1"]), 11, 60, 760, body_lines(rng, 40), 13.5),
                 text_block(("F3", fonts["F3"]), 9, 60, 200, body_lines(rng, 10, length=80), 11),
                 text_block(("F2", fonts["F2"]), 8, 280, 40, ["Page %d of %d" % (n, pages)], 10)]
        result.append(page(pdf, "\n".join(parts), fonts))
    return result


def cid(pdf, pages):
    rng = random.Random(23)
    latin = [sentence(rng, WORDS, 80) for _ in range(pages * 12)]
    greek = [sentence(rng, GREEK, 70) for _ in range(pages * 8)]
    cyrillic = [sentence(rng, CYRILLIC, 70) for _ in range(pages * 8)]
    japanese = [JAPANESE[i % 20:] + JAPANESE[:i % 20] for i in range(pages * 14)]
    fonts = {"F1": CidTrueType(pdf, DEJAVU + "DejaVuSans.ttf", "DejaVuSans",
                               "".join(latin + greek + cyrillic) + "Page 0123456789 of", 4),
             "F2": CidTrueType(pdf, IPA_GOTHIC, "IPAGothic", "".join(japanese), 5)}
    result = []
    for n in range(pages):
        parts = [text_block(("F1", fonts["F1"]), 10, 60, 790, latin[n * 12:n * 12 + 12], 13),
                 text_block(("F1", fonts["F1"]), 10, 60, 620, greek[n * 8:n * 8 + 8], 13),
                 text_block(("F1", fonts["F1"]), 10, 60, 500, cyrillic[n * 8:n * 8 + 8], 13),
                 text_block(("F2", fonts["F2"]), 10.5, 60, 380, japanese[n * 14:n * 14 + 14], 16),
                 text_block(("F1", fonts["F1"]), 8, 280, 40, ["Page %d of %d" % (n + 1, pages)], 10)]
        result.append(page(pdf, "\n".join(parts), fonts))
    return result


BITMAP_CHARS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,=+()"


def tex(pdf, pages):
    rng = random.Random(29)
    headings = [sentence(rng, WORDS, 30).title() for _ in range(pages)]
    fonts = {"F1": EmbeddedType1(pdf), "F2": EmbeddedType1C(pdf, "".join(headings) + "0123456789."),
             "F3": BitmapFont(pdf, BITMAP_CHARS)}
    result = []
    for n in range(pages):
        parts = [text_block(("F2", fonts["F2"]), 14, 72, 780, ["%d. %s" % (n + 1, headings[n])], 18),
                 text_block(("F1", fonts["F1"]), 10, 72, 750, body_lines(rng, 20, length=90), 12),
                 # Formulas and the bitmap-font paragraphs of an old TeX run.
                 text_block(("F3", fonts["F3"]), 10, 72, 500,
                             ["f(x) = %d a + %d b + (c + d) = %d" % (rng.randrange(99), rng.randrange(99),
                                                                       rng.randrange(999)) for _ in range(4)] +
                             body_lines(rng, 16, length=90), 12),
                 text_block(("F1", fonts["F1"]), 9, 290, 40, ["%d" % (n + 1)], 10)]
        result.append(page(pdf, "\n".join(parts), fonts))
    return result


def display(pdf, pages):
    rng = random.Random(31)
    text = "".join(rng.choice(BITMAP_CHARS[:52]) for _ in range(30))
    fonts = {"F1": BitmapFont(pdf, BITMAP_CHARS),
             "F2": SimpleTrueType(pdf, DEJAVU + "DejaVuSans-Bold.ttf", "DejaVuSans-Bold", WORDS_TEXT, 6)}
    result = []
    for n in range(pages):
        t3 = fonts["F1"].encode(text).decode("latin-1")
        tt = fonts["F2"].encode("Render mode").decode("latin-1")
        short = fonts["F1"].encode(text[:8]).decode("latin-1")
        parts = ["BT /F1 600 Tf 20 560 Td %s Tj ET" % t3,
                 "BT /F1 500 Tf 20 140 Td %s Tj ET" % t3,
                 # Rotated display text.
                 "q 0.8 0.1 0.1 rg BT /F1 300 Tf 0.866 0.5 -0.5 0.866 120 300 Tm %s Tj ET Q" % t3,
                 "q 0 0 0.6 rg BT /F1 200 Tf 0 1 -1 0 560 60 Tm %s Tj ET Q" % t3]
        # Every render mode, in the bitmap font and in a TrueType font.
        for mode in range(8):
            parts.append("q 0.2 0.5 0.2 rg 0 0 0.8 RG 1 w BT /F1 48 Tf %d Tr 40 %d Td %s Tj "
                         "/F2 20 Tf 200 0 Td %s Tj ET" % (mode, 800 - mode * 44, short, tt))
            if mode >= 4:
                parts.append("0.9 0.6 0 rg 30 %d 450 40 re f" % (790 - mode * 44))
            parts.append("Q")
        # Clipping text over a coloured band.
        parts.append("q BT /F2 120 Tf 7 Tr 20 430 Td %s Tj ET 0.1 0.4 0.9 rg 0 380 595 200 re f Q" %
                     fonts["F2"].encode("Render").decode("latin-1"))
        result.append(page(pdf, "\n".join(parts), fonts))
    return result



def mixed(pdf, pages):
    rng = random.Random(37)
    lines = [body_lines(rng, 22) for _ in range(pages)]
    everything = "".join("".join(b) for b in lines) + "Figure 0123456789 Table."
    fonts = {"F1": SimpleTrueType(pdf, DEJAVU + "DejaVuSerif.ttf", "DejaVuSerif", everything, 8),
             "F2": Standard(pdf, "Helvetica-Bold"), "F3": BitmapFont(pdf, BITMAP_CHARS)}
    image = photo(pdf)
    result = []
    for n in range(pages):
        bars = []
        for i in range(12):
            h = rng.randrange(20, 150)
            bars.append("%.2f %.2f %.2f rg %d 330 28 %d re f" % (i / 12, 0.3, 1 - i / 12, 320 + i * 20, h))
        parts = [text_block(("F2", fonts["F2"]), 14, 60, 790, ["Figure %d and Table %d" % (n + 1, n + 1)], 18),
                 text_block(("F1", fonts["F1"]), 10.5, 60, 765, lines[n][:12], 13),
                 "q 240 0 0 160 60 320 cm /Im1 Do Q",
                 "\n".join(bars),
                 "0 0 0 RG 1 w 315 330 m 565 330 l S 315 330 m 315 500 l S",
                 "q 0.9 0.2 0.2 RG 2 w 60 300 m 150 260 240 290 330 250 c 420 210 480 280 560 240 c S Q",
                 text_block(("F3", fonts["F3"]), 10, 60, 220,
                             ["Table %d with bitmap glyphs = %d" % (n + 1, rng.randrange(9999))], 12),
                 text_block(("F1", fonts["F1"]), 10.5, 60, 190, lines[n][12:], 13)]
        result.append(page(pdf, "\n".join(parts), fonts, {"Im1": image}))
    return result


DOCUMENTS = {
    "office": lambda pdf, n: office(pdf, n),
    "report": lambda pdf, n: office(pdf, n, symbolic=True),
    "standard": standard,
    "cid": cid,
    "tex": tex,
    "display": display,
    "mixed": mixed,
}


def main():
    if len(sys.argv) < 3 or int(sys.argv[2]) <= 0:
        sys.exit("usage: make_documents.py DIR PAGES [NAME...]")
    import people_documents
    DOCUMENTS.update(people_documents.DOCUMENTS)
    directory, pages = sys.argv[1], int(sys.argv[2])
    for name in sys.argv[3:] or DOCUMENTS:
        pdf = Pdf()
        kids = DOCUMENTS[name](pdf, pages)
        pdf.write("%s/%s-%d.pdf" % (directory, name, pages), kids)


if __name__ == "__main__":
    main()
