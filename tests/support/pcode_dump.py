#!/usr/bin/env python3
"""Checks a captured p-code stream and prints it one record a line.

The stream is what a colour p-code library hands its output callback: data
chunks (kind 0x100, band 0, 2045 to 2048 bytes: the writer's buffer was
full), block announcements (kind 0x101, the band number, no data, the
block's length including its 4-byte checksum) and block ends (kind 0x102,
band 0, the block's last bytes followed by the checksum). A block's checksum
is the 32-bit sum of every byte of the block before it, big-endian. Blocks
hold whole records; every record is a whole number of 4-byte words, all
fields big-endian, variable data padded with zero bytes.

Input: a capture of the callback calls, in call order, each call as

    kind:2  band:2  length:4  flags:1  0:3      (big-endian, 12 bytes)

followed by `length` data bytes when flags bit 0 is set (the call carried
data). Flags bit 1 marks a call the callback answered with failure: its bytes
never reached the printer, so the checker leaves the call out and reports
what that does to the stream. tests/support/pcode/pcode_capture.h writes
this form.

Usage:
    pcode_dump.py [--mode N] [--space colour|gray] [--data] [FILE]

    FILE       the capture; standard input when absent or "-".
    --mode N   the page mode the pages were written in (0 to 9, default 0).
               In modes 8 and 9 a band's last block is announced with the
               length 4 whatever it holds, so announcements of 4 are not
               checked there; every other announced length is.
    --space S  the page space: "colour" (default) or "gray"; it decides the
               data length of uncompressed scaled images (92). A block that
               holds the PageSpace record (AE) is read as gray from there on.
    --data     also print each record's variable data in hexadecimal.

Output: one line per callback event and per record, for example

    announce band 3 length 20
      A0 LogicalFunc rop=CC
      85 Rectangle row=0 x=16 width=32 height=5
      87 BandEnd
    end sum=000002AD

A block that arrives without an announcement (page modes 2 to 7) opens with
the line "block". Errors are lines starting with "error:".

Exit status: 0 when every block checks, 1 when the stream holds an error,
2 when the capture cannot be read or the arguments are wrong.

    pcode_dump.py --serve

keeps running for a test program's many checks: it reads requests from
standard input until it ends and answers each on standard output, every
number a big-endian 32-bit word. A request is the argument count, each
argument (its length, its UTF-8 bytes) and the capture (its length, its
bytes) that stands for standard input; the answer is the exit status, then
what the check printed on standard output and on standard error (each its
length, its UTF-8 bytes).
"""

import argparse
import contextlib
import io
import struct
import sys
import traceback

KIND_CHUNK = 0x100
KIND_ANNOUNCE = 0x101
KIND_END = 0x102
BUFFER = 2048


class StreamError(Exception):
    pass


def pad4(n):
    return (n + 3) & ~3


class Reader:
    """Bounded big-endian reads over one block's bytes."""

    def __init__(self, data):
        self.data = data
        self.at = 0

    def left(self):
        return len(self.data) - self.at

    def take(self, n, what):
        if n < 0 or n > self.left():
            raise StreamError("%s needs %d bytes, %d left in the block" % (what, n, self.left()))
        piece = self.data[self.at:self.at + n]
        self.at += n
        return piece

    def u8(self, what):
        return self.take(1, what)[0]

    def u16(self, what):
        return struct.unpack(">H", self.take(2, what))[0]

    def u32(self, what):
        return struct.unpack(">I", self.take(4, what))[0]

    def zeros(self, n, what):
        piece = self.take(n, what)
        if any(piece):
            raise StreamError("%s: padding is not zero" % what)


def hexdata(data):
    return data.hex().upper()


def image_bytes(type_byte, width, height):
    """Bytes of an uncompressed 82 image by its type's upper nibble."""
    nibble = type_byte & 0xF0
    if nibble == 0x00:
        return (width + 7) // 8 * height
    if nibble in (0x20, 0x30, 0x60, 0x80, 0x90, 0xC0):
        return width * height
    if nibble in (0x40, 0x50, 0xA0, 0xB0):
        return width * height * 4
    if nibble == 0xD0:
        return width * height * 2
    return 0


def pattern_bytes(number, alpha, width, height):
    """Data bytes of a pattern download record, before its padding."""
    kind = number & 0xC000
    if kind == 0x0000:
        return width * height // 8
    if kind == 0x4000:
        return width * height * (2 if alpha else 1)
    return width * height * 4


class Block:
    def __init__(self, announced, band):
        self.announced = announced  # None for a block without announcement
        self.band = band
        self.data = bytearray()


class Dumper:
    def __init__(self, mode, space, show_data, out):
        self.mode = mode
        self.space = space
        self.show_data = show_data
        self.out = out
        self.errors = 0
        self.block = None

    def line(self, text):
        self.out.write(text + "\n")

    def error(self, text):
        self.errors += 1
        self.line("error: " + text)

    # Records -------------------------------------------------------------

    def data_field(self, r, n, what):
        data = r.take(n, what)
        return (" data=" + hexdata(data)) if self.show_data else ""

    def compressed(self, r, what, rounded_word):
        """A length word that counts itself, the bytes behind it, zeros."""
        length = r.u32(what + " length word")
        if length < 4:
            raise StreamError("%s: length word %d below 4" % (what, length))
        if rounded_word and length % 4 != 0:
            raise StreamError("%s: length word %d is not a multiple of 4" % (what, length))
        text = " compressed=%d" % length + self.data_field(r, length - 4, what)
        r.zeros(pad4(length) - length, what)
        return text

    def plain(self, r, n, what):
        text = " bytes=%d" % n + self.data_field(r, n, what)
        r.zeros(pad4(n) - n, what)
        return text

    def record(self, r, gray):
        """Reads one record; returns its line and whether the block is gray from here."""
        op = r.u8("opcode")
        name = "%02X" % op
        base = op - 0x40 if op in (0xC5, 0xD5, 0xCE, 0xCB, 0xC4, 0xCD, 0xD4, 0xDD) else op
        line = " (line)" if base != op else ""
        if op == 0xA0:
            rop = r.u8("A0")
            r.zeros(2, "A0")
            return "%s LogicalFunc rop=%02X" % (name, rop), gray
        if op == 0xA1:
            offset = r.u8("A1")
            r.zeros(2, "A1")
            return "%s Mask1 offset=%d" % (name, offset), gray
        if op == 0xB1:
            r.zeros(1, "B1")
            top = r.u16("B1")
            left = struct.unpack(">i", r.take(4, "B1"))[0]
            return "%s Mask2 top=%d left=%d" % (name, top, left), gray
        if op == 0xA3:
            pattern = r.u8("A3")
            phase = r.u16("A3")
            return "%s PutPattern pattern=%d phase=%d" % (name, pattern, phase), gray
        if op == 0xB3:
            r.zeros(1, "B3")
            phase = r.u16("B3")
            pattern = r.u32("B3")
            return "%s PutPattern pattern=%04X phase=%d" % (name, pattern, phase), gray
        if op in (0xA4, 0xAC, 0xAE, 0x87):
            r.zeros(3, name)
            names = {0xA4: "ClearPattern", 0xAC: "ClearIndexColor", 0xAE: "PageSpace", 0x87: "BandEnd"}
            return "%s %s" % (name, names[op]), gray or op == 0xAE
        if op == 0xA5:
            which = r.u8("A5")
            mode = r.u16("A5")
            if which not in (0x00, 0xFF) or mode not in (0x0000, 0xFFFF):
                raise StreamError("A5: which %02X mode %04X" % (which, mode))
            target = "pattern" if which == 0xFF else "source"
            return "%s Background %s mode=%d" % (name, target, 1 if mode else 0), gray
        if op in (0xA6, 0xA7, 0xA8, 0xA9):
            red, green, blue = r.take(3, name)
            what = {0xA6: "ImageColor fore", 0xA7: "ImageColor back", 0xA8: "PatternColor fore",
                    0xA9: "PatternColor back"}[op]
            return "%s %s %02X%02X%02X" % (name, what, red, green, blue), gray
        if op == 0xB7:
            target = r.u8("B7")
            position = r.u8("B7")
            r.zeros(1, "B7")
            red, green, blue, attribute = r.take(4, "B7")
            if target > 1 or position > 1:
                raise StreamError("B7: target %d position %d" % (target, position))
            what = ("ImageColor" if target == 0 else "PatternColor") + (" fore" if position == 0 else " back")
            return "%s %s alpha %02X%02X%02X%02X" % (name, what, red, green, blue, attribute), gray
        if op in (0xAB, 0xAD):
            r.zeros(1, name)
            palette = r.u16(name)
            what = "PutIndexColor" if op == 0xAB else "DeleteIndexColor"
            return "%s %s palette=%d" % (name, what, palette), gray
        if op == 0xBB:
            r.zeros(1, "BB")
            switch = r.u16("BB")
            if switch not in (0, 0xFFFF):
                raise StreamError("BB: switch %04X" % switch)
            return "%s AlphaBlend %s" % (name, "on" if switch else "off"), gray
        if op == 0xBC:
            r.zeros(2, "BC")
            return "%s ConstAlphaBlend alpha=%d" % (name, r.u8("BC")), gray
        if op in (0xBD, 0xBE):
            alpha = r.u8(name)
            masks = r.take(6, name)
            what = "fill" if op == 0xBD else "image"
            return "%s AlphaBlendTable %s alpha=%d masks=%s" % (name, what, alpha, hexdata(masks)), gray
        if base == 0x85:
            row = r.u8(name)
            x = r.u16(name)
            width = r.u16(name)
            height = r.u8(name)
            r.zeros(1, name)
            return "%s Rectangle%s row=%d x=%d width=%d height=%d" % (name, line, row, x, width, height), gray
        if base == 0x95:
            width = r.u8(name)
            x = r.u16(name)
            return "%s Rectangle%s short x=%d width=%d" % (name, line, x, width), gray
        if base in (0x8E, 0x8B, 0x84, 0x8D):
            r.zeros(1, name)
            count = r.u16(name)
            size = {0x8E: 6, 0x8B: 4, 0x84: 6, 0x8D: 4}[base]
            parts = []
            for _ in range(count):
                e = Reader(r.take(size, name))
                if base == 0x8E:
                    parts.append("%d-%d/%d-%d" % (e.u16(name), e.u16(name), e.u8(name), e.u8(name)))
                elif base == 0x8B:
                    parts.append("%d/%d+%d" % (e.u16(name), e.u8(name), e.u8(name)))
                elif base == 0x84:
                    x, row = e.u16(name), e.u8(name)
                    e.zeros(1, name)
                    parts.append("%d/%d+%d" % (x, row, e.u16(name)))
                else:
                    parts.append("%d/%d+%d" % (e.u16(name), e.u8(name), e.u8(name)))
            r.zeros(pad4(count * size) - count * size, name)
            what = {0x8E: "Rectset", 0x8B: "Vset", 0x84: "Lset", 0x8D: "Lset short"}[base]
            return "%s %s%s n=%d %s" % (name, what, line, count, " ".join(parts)), gray
        if base in (0x94, 0x9D):
            row = r.u8(name)
            count = r.u16(name)
            size = 4 if base == 0x94 else 3
            parts = []
            for _ in range(count):
                e = Reader(r.take(size, name))
                x = e.u16(name)
                parts.append("%d+%d" % (x, e.u16(name) if base == 0x94 else e.u8(name)))
            r.zeros(pad4(count * size) - count * size, name)
            what = "CMPLset" if base == 0x94 else "CMPLset short"
            return "%s %s%s row=%d n=%d %s" % (name, what, line, row, count, " ".join(parts)), gray
        if op in (0x82, 0x83):
            row = r.u8(name)
            x = r.u16(name)
            type_byte = r.u8(name)
            height = r.u8(name)
            width = r.u16(name)
            text = "%s %s row=%d x=%d width=%d height=%d %s=%02X" % (
                name, "Image" if op == 0x82 else "Bitmap", row, x, width, height,
                "type" if op == 0x82 else "flags", type_byte)
            if op == 0x82 and type_byte & 0x0F:
                return text + self.compressed(r, name, True), gray
            if op == 0x83 and type_byte == 0x0F:
                return text + self.compressed(r, name, False), gray
            if op == 0x83 and type_byte != 0:
                raise StreamError("83: flags %02X" % type_byte)
            n = image_bytes(type_byte, width, height) if op == 0x82 else (width + 7) // 8 * height
            return text + self.plain(r, n, name), gray
        if op == 0x92:
            row = r.u8(name)
            x = r.u16(name)
            out_width = r.u16(name)
            type_byte = r.u8(name)
            out_rows = r.u8(name)
            x_scale = r.u16(name)
            y_scale = r.u16(name)
            r.zeros(1, name)
            in_rows = r.u8(name)
            in_width = r.u16(name)
            text = "%s ScaledImage row=%d x=%d out=%dx%d in=%dx%d type=%02X scale=%d,%d" % (
                name, row, x, out_width, out_rows, in_width, in_rows, type_byte, x_scale, y_scale)
            if type_byte & 0x0F:
                return text + self.compressed(r, name, True), gray
            n = in_width * in_rows * (1 if gray else 4)
            return text + self.plain(r, n, name), gray
        if op == 0xC1:
            row = r.u8(name)
            x = r.u16(name)
            width = r.u8(name)
            rows = r.u8(name)
            row_offset = r.u8(name)
            r.zeros(1, name)
            column_offset = r.u16(name)
            cell = r.u16(name)
            return "%s PutImage row=%d x=%d width=%d rows=%d offset=%d,%d cell=%d" % (
                name, row, x, width, rows, row_offset, column_offset, cell), gray
        if op == 0xC2:
            cell = r.u16(name)
            r.zeros(1, name)
            return "%s ClearImage cell=%d" % (name, cell), gray
        if op == 0x8C:
            r.zeros(1, name)
            return "%s PageWidth last-x=%d" % (name, r.u16(name)), gray
        if op == 0xC0:
            width = r.u8(name)
            height = r.u8(name)
            type_byte = r.u8(name)
            cell = r.u16(name)
            r.zeros(2, name)
            text = "%s ImageDownload cell=%d width=%d height=%d type=%d" % (name, cell, width, height, type_byte)
            if type_byte != 0:
                return text + self.compressed(r, name, False), gray
            return text + self.plain(r, (width + 7) // 8 * height, name), gray
        if op in (0xA2, 0xB2):
            if op == 0xA2:
                width = r.u8(name)
                height = r.u16(name)
                number = r.u16(name)
                r.zeros(1, name)
                alpha = r.u8(name)
            else:
                alpha = r.u8(name)
                height = r.u16(name)
                number = r.u16(name)
                width = r.u16(name)
            if alpha > 1:
                raise StreamError("%s: alpha byte %d" % (name, alpha))
            text = "%s PatternDownload pattern=%04X width=%d height=%d alpha=%d" % (
                name, number, width, height, alpha)
            return text + self.plain(r, pattern_bytes(number, alpha, width, height), name), gray
        if op == 0xAA:
            count = r.u8(name) + 1
            palette = r.u16(name)
            text = "%s PaletteDownload palette=%d colours=%d" % (name, palette, count)
            return text + self.data_field(r, count * 4, name), gray
        raise StreamError("unknown opcode %02X" % op)

    def records(self, data):
        r = Reader(bytes(data))
        gray = self.space == "gray"
        while r.left() > 0:
            at = r.at
            try:
                text, gray = self.record(r, gray)
            except StreamError as e:
                self.error("record at byte %d: %s" % (at, e))
                return
            self.line("  " + text)

    # Blocks --------------------------------------------------------------

    def close(self, block, end_data):
        if len(end_data) < 4:
            self.error("block end of %d bytes has no checksum" % len(end_data))
            return
        block.data += end_data[:-4]
        stated = struct.unpack(">I", end_data[-4:])[0]
        total = sum(block.data) & 0xFFFFFFFF
        self.records(block.data)
        if stated == total:
            self.line("end sum=%08X" % total)
        else:
            self.error("block sum %08X, its bytes sum to %08X" % (stated, total))
        length = len(block.data) + 4
        if block.announced is not None and block.announced != length:
            trusted = not (self.mode in (8, 9) and block.announced == 4)
            if trusted:
                self.error("block of band %d announced %d bytes, holds %d" % (block.band, block.announced, length))

    def call(self, kind, band, length, data):
        if kind == KIND_ANNOUNCE:
            if data is not None:
                self.error("announcement with data")
            if self.block is not None:
                self.error("announcement of band %d before the block of band %s ended" % (
                    band, self.block.band if self.block.announced is not None else "-"))
            self.line("announce band %d length %d" % (band, length))
            self.block = Block(length, band)
            return
        if kind not in (KIND_CHUNK, KIND_END):
            self.error("unknown callback kind %04X" % kind)
            return
        if band != 0:
            self.error("kind %04X with band argument %d" % (kind, band))
        if data is None:
            self.error("kind %04X without data" % kind)
            data = b""
        if kind == KIND_CHUNK and not BUFFER - 3 <= len(data) <= BUFFER:
            self.error("data chunk of %d bytes" % len(data))
        if len(data) > BUFFER:
            self.error("call of %d bytes" % len(data))
        if self.block is None:
            self.line("block")
            self.block = Block(None, None)
        if kind == KIND_CHUNK:
            self.block.data += data
            return
        block, self.block = self.block, None
        self.close(block, data)

    def finish(self):
        if self.block is not None:
            self.error("stream ends inside a block")


def calls(capture):
    at = 0
    while at < len(capture):
        if len(capture) - at < 12:
            raise StreamError("capture ends inside a call header")
        kind, band, length, flags = struct.unpack(">HHIB", capture[at:at + 9])
        at += 12
        data = None
        if flags & 1:
            if len(capture) - at < length:
                raise StreamError("capture ends inside a call's data")
            data = capture[at:at + length]
            at += length
        yield kind, band, length, data, bool(flags & 2)


def main(argv, stdin=None):
    parser = argparse.ArgumentParser(description="Check and print a captured p-code stream.")
    parser.add_argument("--mode", type=int, default=0, choices=range(10))
    parser.add_argument("--space", choices=("colour", "gray"), default="colour")
    parser.add_argument("--data", action="store_true")
    parser.add_argument("file", nargs="?", default="-")
    try:
        args = parser.parse_args(argv)
    except SystemExit:
        return 2
    try:
        if args.file == "-":
            capture = stdin if stdin is not None else sys.stdin.buffer.read()
        else:
            with open(args.file, "rb") as f:
                capture = f.read()
    except OSError as e:
        sys.stderr.write("pcode_dump: %s\n" % e)
        return 2
    dumper = Dumper(args.mode, args.space, args.data, sys.stdout)
    try:
        for kind, band, length, data, failed in calls(capture):
            if failed:
                dumper.line("lost kind %04X length %d" % (kind, length))
                continue
            dumper.call(kind, band, length, data)
    except StreamError as e:
        sys.stderr.write("pcode_dump: %s\n" % e)
        return 2
    dumper.finish()
    return 1 if dumper.errors else 0


def read_exactly(stream, n):
    """n bytes of the stream; None at its end."""
    data = bytearray()
    while len(data) < n:
        piece = stream.read(n - len(data))
        if not piece:
            return None
        data += piece
    return bytes(data)


def read_word(stream):
    data = read_exactly(stream, 4)
    return None if data is None else struct.unpack(">I", data)[0]


def read_field(stream):
    n = read_word(stream)
    return None if n is None else read_exactly(stream, n)


def serve(requests, answers):
    """Answers check requests until the requests end (see the docstring)."""
    while True:
        count = read_word(requests)
        if count is None:
            return 0
        argv = []
        for _ in range(count):
            arg = read_field(requests)
            if arg is None:
                return 2
            argv.append(arg.decode("utf-8"))
        capture = read_field(requests)
        if capture is None:
            return 2
        out = io.StringIO()
        err = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                status = main(argv, capture)
            except Exception:  # as an uncaught exception ends a single run
                traceback.print_exc()
                status = 1
        reply = struct.pack(">i", status)
        for text in (out.getvalue(), err.getvalue()):
            data = text.encode("utf-8")
            reply += struct.pack(">I", len(data)) + data
        answers.write(reply)
        answers.flush()


if __name__ == "__main__":
    if sys.argv[1:] == ["--serve"]:
        sys.exit(serve(sys.stdin.buffer, sys.stdout.buffer))
    sys.exit(main(sys.argv[1:]))
