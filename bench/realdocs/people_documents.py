"""The documents people print most, made the way their programs make them,
for make_documents.py (which holds the PDF writer and the font classes):

word       a report as a word processor exports it: many fonts (embedded
           TrueType subsets under the office fonts' names, which no
           installed font carries, and fonts left out of the file: Arial,
           Times New Roman, Symbol), each line its own text object with a
           kerned array and bold and italic runs, bullets, a table every
           other page, a header with a logo and a footer
texpaper   a TeX paper: embedded Type 1 body text set in kerned arrays with
           font expansion (lines widened or narrowed through the text
           matrix), Type 1C headings, formulas in a Type 3 bitmap font,
           footnotes, a plot
texclip    the TeX paper's page with text that clips: words in the clipping
           render modes and a heading, each a kerned array of many strings in
           one text object, with bands painted through them; the heading in
           the page's own state
manual     a generated manual as document formatters write it: the standard
           fonts not embedded, each page turned upside down by its matrix,
           chapters, code blocks on gray, tables, running heads
photos     a report with photographs: two JPEG photographs a page (eight
           photographs taken in turn), captions and body text

The photographs are coded by cjpeg (libjpeg-turbo-progs, which bootstrap
installs).
"""

import math
import random
import subprocess

import make_documents as md

LIB = md.LIBERATION


def word_line(fonts, runs, x, y, size):
    """One line as a word processor writes it: its own text object and
    matrix, a kerned array per run of one font."""
    out = ["BT", "1 0 0 1 %.3f %.3f Tm" % (x, y)]
    for font, text in runs:
        out.append("/%s %.2f Tf" % (font, size))
        items = []
        for i, word in enumerate(text.split(" ")):
            piece = (word if i == 0 else " " + word)
            items.append(fonts[font].encode(piece).decode("latin-1"))
            items.append("-%d" % (1 + i % 4))
        out.append("[%s] TJ" % "".join(items[:-1]))
    out.append("ET")
    return "\n".join(out)


def logo(pdf):
    """A small logo as a 96 x 32 RGB image."""
    data = bytearray()
    for y in range(32):
        for x in range(96):
            inside = (x - 16) ** 2 + (y - 16) ** 2 < 196
            data += bytes((20, 60, 160) if inside else (240, 240, 240) if x > 34 else (255, 255, 255))
    return pdf.stream(bytes(data), "/Type /XObject /Subtype /Image /Width 96 /Height 32 /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8")


class NotEmbedded:
    """A font the file names but does not carry."""

    def __init__(self, pdf, subtype, name, encoding="/WinAnsiEncoding"):
        widths = " ".join("500" for _ in range(32, 127))
        self.num = pdf.add("<< /Type /Font /Subtype /%s /BaseFont /%s /FirstChar 32 /LastChar 126 /Widths [%s] "
                           "/Encoding %s >>" % (subtype, name, widths, encoding))

    def encode(self, s):
        return md.pdf_string(s.encode("latin-1", "replace"))


def word(pdf, pages):
    rng = random.Random(41)
    paragraphs = [[md.sentence(rng, md.WORDS, 88) for _ in range(rng.randrange(3, 7))] for _ in range(pages * 6)]
    headings = [md.sentence(rng, md.WORDS, 36).title() for _ in range(pages * 2)]
    everything = "".join("".join(p) for p in paragraphs) + "".join(headings) + "Page 0123456789 of Total"
    # Embedded subsets under the office fonts' names, which no installed
    # font carries.
    fonts = {"F1": md.SimpleTrueType(pdf, LIB + "LiberationSerif-Regular.ttf", "Cambria", everything, 11),
             "F2": md.SimpleTrueType(pdf, LIB + "LiberationSerif-Bold.ttf", "Cambria-Bold", everything, 12),
             "F3": md.SimpleTrueType(pdf, LIB + "LiberationSerif-Italic.ttf", "Cambria-Italic", everything, 13),
             "F4": md.SimpleTrueType(pdf, LIB + "LiberationSans-Bold.ttf", "Calibri-Bold", everything, 14),
             "F5": md.SimpleTrueType(pdf, LIB + "LiberationSans-Regular.ttf", "Calibri", everything, 15),
             "F6": md.SimpleTrueType(pdf, LIB + "LiberationMono-Regular.ttf", "Consolas", everything, 16),
             "F7": NotEmbedded(pdf, "TrueType", "ArialMT"),
             "F8": NotEmbedded(pdf, "Type1", "Symbol", "<< /Differences [183 /bullet] >>"),
             "F9": NotEmbedded(pdf, "TrueType", "TimesNewRomanPSMT")}
    image = logo(pdf)
    result = []
    for n in range(pages):
        parts = ["q 72 0 0 24 72 790 cm /Im1 Do Q",
                 word_line(fonts, [("F5", "Quarterly report of the office printers")], 300, 798, 9),
                 "0.4 0.4 0.4 RG 0.75 w 72 784 m 523 784 l S"]
        y = 750
        for k in range(2):
            parts.append(word_line(fonts, [("F4", headings[n * 2 + k])], 72, y, 14))
            y -= 24
            for para in paragraphs[n * 6 + k * 3:n * 6 + k * 3 + 3]:
                for line in para:
                    words = line.split(" ")
                    cut = rng.randrange(1, len(words))
                    runs = [("F1", " ".join(words[:cut]))]
                    if rng.random() < 0.4:
                        bold = min(len(words), cut + 2)
                        runs.append(("F2" if rng.random() < 0.5 else "F3", " " + " ".join(words[cut:bold])))
                        cut = bold
                    if cut < len(words):
                        runs.append(("F1", " " + " ".join(words[cut:])))
                    parts.append(word_line(fonts, runs, 72, y, 11))
                    y -= 14
                y -= 6
            if n % 2 == 0 and k == 0:
                # A table: numbers in the monospaced font between cell rules.
                top = y
                for row in range(6):
                    for col in range(4):
                        text = md.sentence(rng, md.WORDS, 8) if col == 0 else "%8d" % rng.randrange(99999)
                        parts.append(word_line(fonts, [("F6" if col else "F5", text)], 78 + col * 110, y - 12, 9))
                    y -= 16
                rules = ["0 0 0 rg"]
                for row in range(7):
                    rules.append("72 %.2f 440 0.5 re f" % (top - row * 16))
                for col in range(5):
                    rules.append("%.2f %.2f 0.5 96 re f" % (72 + col * 110, top - 96))
                parts.append("\n".join(rules))
                y -= 14
            # Bullets: the Symbol bullet, then the item.
            for item in range(3):
                parts.append(word_line(fonts, [("F8", "\xb7")], 80, y, 10))
                parts.append(word_line(fonts, [("F9", md.sentence(rng, md.WORDS, 60))], 96, y, 11))
                y -= 14
            y -= 10
        parts.append(word_line(fonts, [("F7", "Page %d of %d" % (n + 1, pages))], 270, 40, 9))
        result.append(md.page(pdf, "\n".join(parts), fonts, {"Im1": image}))
    return result


def tex_line(font, text, rng):
    """A TeX line: one kerned array, words apart by the space's glue."""
    items = []
    for word in text.split(" "):
        if len(word) > 3 and rng.random() < 0.5:
            cut = rng.randrange(1, len(word))
            items.append("%s%d%s" % (font.encode(word[:cut]).decode("latin-1"), rng.choice((-28, 28, 83)),
                                     font.encode(word[cut:]).decode("latin-1")))
        else:
            items.append(font.encode(word).decode("latin-1"))
    return "[%s]TJ" % ("-333".join(items))


def texpaper(pdf, pages):
    rng = random.Random(43)
    headings = ["%d %s" % (n + 1, md.sentence(rng, md.WORDS, 28).title()) for n in range(pages)]
    fonts = {"F1": md.EmbeddedType1(pdf), "F2": md.EmbeddedType1C(pdf, "".join(headings) + "0123456789."),
             "F3": md.BitmapFont(pdf, md.BITMAP_CHARS)}
    result = []
    for n in range(pages):
        parts = ["BT /F2 14.35 Tf 72 770 Td %s ET" % tex_line(fonts["F2"], headings[n], rng)]
        # Justified lines as TeX sets them with font expansion: each line's
        # glyphs widened or narrowed by up to 2 % through its text matrix.
        body = ["BT /F1 9.96 Tf"]
        y = 740.0
        for i in range(34):
            expansion = rng.choice((0.98, 0.99, 1, 1, 1.01, 1.02))
            body.append("%g 0 0 1 72 %.2f Tm %s" % (expansion, y, tex_line(fonts["F1"], md.sentence(rng, md.WORDS,
                                                                                                   92), rng)))
            y -= 11.96
            if i in (10, 24):
                # A displayed formula in the bitmap font.
                body.append("/F3 9.96 Tf 1 0 0 1 200 %.2f Tm %s /F1 9.96 Tf" %
                            (y - 2, fonts["F3"].encode("f(x) = %d a + b (c + d) = %d" %
                                                       (rng.randrange(99), rng.randrange(999))).decode("latin-1")))
                y -= 11.96
        body.append("ET")
        parts.append("\n".join(body))
        # A plot: axes and a curve.
        curve = " ".join("%.2f %.2f l" % (330 + 2 * k, 170 + 50 * math.sin(k / 9.0)) for k in range(1, 100))
        parts.append("0.4 w 320 110 m 540 110 l S 320 110 m 320 240 l S 1 0 0 RG 0.8 w 330 170 m %s S 0 G" % curve)
        parts.append("0.4 w 72 96 m 216 96 l S")
        parts.append("BT /F1 7.97 Tf 72 86 Td %s ET" % tex_line(fonts["F1"], md.sentence(rng, md.WORDS, 70), rng))
        parts.append("BT /F1 9.96 Tf 300 50 Td (%d) Tj ET" % (n + 1))
        result.append(md.page(pdf, "\n".join(parts), fonts))
    return result


def texclip(pdf, pages):
    rng = random.Random(47)
    fonts = {"F1": md.EmbeddedType1(pdf), "F3": md.BitmapFont(pdf, md.BITMAP_CHARS)}
    result = []
    for n in range(pages):
        parts = [md.text_block(("F3", fonts["F3"]), 9.96, 72, 760, md.body_lines(rng, 12, length=90), 11.96)]
        # Words in every clipping mode, each with a band painted through
        # them, then a heading that clips what follows it, in the page's
        # own state.
        for mode, y in ((4, 600), (5, 560), (6, 520), (7, 480)):
            parts.append("q 0 0 0 rg 0 0 0 RG 0.3 w BT /F1 20 Tf %d Tr 72 %d Td %s ET" %
                         (mode, y, tex_line(fonts["F1"], md.sentence(rng, md.WORDS, 50), rng)))
            parts.append("0.9 0.5 0.1 rg 0 %d 595 30 re f Q" % (y - 8))
        parts.append(md.text_block(("F3", fonts["F3"]), 9.96, 72, 440, md.body_lines(rng, 14, length=90), 11.96))
        parts.append("BT /F1 28 Tf 7 Tr 72 200 Td %s ET" %
                     tex_line(fonts["F1"], md.sentence(rng, md.WORDS, 34).title(), rng))
        parts.append("0.1 0.3 0.8 rg 0 180 595 60 re f")
        result.append(md.page(pdf, "\n".join(parts), fonts))
    return result


def manual(pdf, pages):
    rng = random.Random(53)
    fonts = {"F1": md.Standard(pdf, "Times-Roman"), "F2": md.Standard(pdf, "Helvetica-Bold"),
             "F3": md.Standard(pdf, "Courier"), "F4": md.Standard(pdf, "Helvetica")}

    def text(font, size, x, y, s):
        # Upside-down page space: the text matrix turns the glyphs back up.
        return "BT /%s %g Tf 1 0 0 -1 %.2f %.2f Tm %s Tj ET" % (font, size, x, y,
                                                               fonts[font].encode(s).decode("latin-1"))

    result = []
    chapter = 0
    for n in range(pages):
        parts = ["1 0 0 -1 0 842 cm"]
        if n % 20 == 0:
            chapter += 1
            parts.append(text("F2", 24, 72, 120, "Chapter %d. %s" % (chapter, md.sentence(rng, md.WORDS, 24).title())))
            y = 170
        else:
            y = 90
        parts.append(text("F4", 8, 72, 40, "Chapter %d" % chapter))
        parts.append("0.5 w 72 48 m 523 48 l S")
        while y < 760:
            kind = rng.random()
            if kind < 0.15:
                parts.append(text("F2", 12, 72, y, "%d.%d %s" % (chapter, n % 20 + 1,
                                                               md.sentence(rng, md.WORDS, 30).title())))
                y += 22
            elif kind < 0.3:
                lines = rng.randrange(4, 9)
                parts.append("0.92 g 72 %.2f 451 %.2f re f 0 g" % (y - 9, lines * 11 + 6))
                for _ in range(lines):
                    parts.append(text("F3", 9, 80, y, "  %s(%d);" % (rng.choice(md.WORDS), rng.randrange(999))))
                    y += 11
                y += 14
            elif kind < 0.38:
                top = y - 10
                for _ in range(4):
                    for col in range(3):
                        parts.append(text("F1", 10, 78 + col * 150, y, md.sentence(rng, md.WORDS, 18)))
                    y += 14
                parts.append("0.5 w 72 %.2f 451 %.2f re S" % (top, y - top - 4))
                y += 10
            else:
                for _ in range(rng.randrange(3, 7)):
                    if y >= 760:
                        break
                    parts.append(text("F1", 10.5, 72, y, md.sentence(rng, md.WORDS, 96)))
                    y += 13
                y += 8
        parts.append(text("F4", 8, 290, 810, "%d" % (n + 1)))
        result.append(md.page(pdf, "\n".join(parts), fonts))
    return result


def photograph(seed, width, height):
    """A photograph-like scene (sky, hills, a sun, grain) coded as JPEG."""
    rng = random.Random(seed)
    hill = [0.55 + 0.1 * math.sin(x / (37.0 + seed) + seed) + 0.05 * math.sin(x / 11.0) for x in range(width)]
    sun = (rng.randrange(width // 5, width * 4 // 5), rng.randrange(height // 8, height // 3), height // 10)
    noise = bytes(rng.randrange(256) for _ in range(4099))
    rows = []
    for y in range(height):
        t = y / height
        row = bytearray(width * 3)
        for x in range(width):
            g = noise[(x * 7 + y * 13) % 4099] >> 4
            if t > hill[x]:
                r, gg, b = 40 + g + int(60 * t), 110 + g - int(40 * t), 30 + g
            elif (x - sun[0]) ** 2 + (y - sun[1]) ** 2 < sun[2] ** 2:
                r, gg, b = 255, 235 - g, 150
            else:
                r, gg, b = 120 + int(100 * t) + g, 160 + int(60 * t) + g, 235 - g
            row[3 * x:3 * x + 3] = bytes((min(r, 255), min(max(gg, 0), 255), min(b, 255)))
        rows.append(bytes(row))
    ppm = b"P6 %d %d 255\n" % (width, height) + b"".join(rows)
    return subprocess.run(["cjpeg", "-quality", "85"], input=ppm, capture_output=True, check=True).stdout


def photos(pdf, pages):
    rng = random.Random(59)
    lines = [md.body_lines(rng, 14) for _ in range(pages)]
    everything = "".join("".join(b) for b in lines) + "Figure 0123456789 Photograph of the."
    fonts = {"F1": md.SimpleTrueType(pdf, LIB + "LiberationSerif-Regular.ttf", "LiberationSerif", everything, 21),
             "F2": md.SimpleTrueType(pdf, LIB + "LiberationSans-Bold.ttf", "LiberationSans-Bold", everything, 22)}
    shots = []
    for k in range(min(8, 2 * pages)):
        width, height = (1024, 768) if k % 2 == 0 else (800, 600)
        data = photograph(k, width, height)
        shots.append(pdf.stream(data, "/Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB "
                                "/BitsPerComponent 8 /Filter /DCTDecode" % (width, height), compress=False))
    result = []
    for n in range(pages):
        first, second = shots[(2 * n) % len(shots)], shots[(2 * n + 1) % len(shots)]
        parts = [md.text_block(("F2", fonts["F2"]), 14, 72, 780, ["Photograph %d of the site" % (n + 1)], 18),
                 "q 300 0 0 225 72 530 cm /Im1 Do Q",
                 md.text_block(("F1", fonts["F1"]), 9, 72, 516, ["Figure %d. Photograph of the hills." % (2 * n + 1)],
                               11),
                 md.text_block(("F1", fonts["F1"]), 10.5, 72, 490, lines[n][:7], 13),
                 "q 240 0 0 180 300 280 cm /Im2 Do Q",
                 md.text_block(("F1", fonts["F1"]), 9, 300, 266, ["Figure %d." % (2 * n + 2)], 11),
                 md.text_block(("F1", fonts["F1"]), 10.5, 72, 240, lines[n][7:], 13)]
        result.append(md.page(pdf, "\n".join(parts), fonts, {"Im1": first, "Im2": second}))
    return result


DOCUMENTS = {"word": word, "texpaper": texpaper, "texclip": texclip, "manual": manual, "photos": photos}
