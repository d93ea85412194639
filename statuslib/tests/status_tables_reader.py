#!/usr/bin/env python3
"""Dumps the status tables of a model's status-table block.

Usage: status_tables_reader.py MODEL_FILE BLOCK_FILE [PRINTER_ID]

A reference reader for the tests, written from the record layouts alone.
The model file's "VPWNewTableSupport" gives the generation. Generation 3:
"STMAttribute" and "STMIsWarning40bit" give the bit width N and whether the
replacement-parts table is there; it prints every status entry before the
end entry, every bit record before its end record with its header and
entries 0 to N, and the first N replacement parts (a part whose code is 0
keeps its value as stored). Generations 1 and 2 (with PRINTER_ID for the
trouble-number table of printers 43, 44 and 51): every entry of every table
before its end entry, all fields (a multi-warning bit's last field as
stored), and the first N option entries.
"""

import plistlib
import struct
import sys

RECORD = 824
ENTRIES = 41


def sections(block, count):
    at, out = 0, []
    for _ in range(count):
        size, second = struct.unpack_from(">Ii", block, at)
        at += 8
        if size > len(block) - at:
            sys.exit("section past the block")
        out.append((block[at:at + size], second))
        at += size
    return out


def status_entry(data, at):
    return struct.unpack_from(">H7h", data, at)


def bit_records(payload, records, whole):
    if whole:
        size, count = RECORD, len(payload) // RECORD
    else:
        size, count = len(payload) // records, records
    out = []
    for k in range(count):
        record = payload[k * size:(k + 1) * size].ljust(RECORD, b"\0")
        status, used = struct.unpack_from(">hh", record, 0)
        if status == 0:
            break
        out.append((status, used, record))
    return out


def entries(payload, size, is_end):
    out = []
    for at in range(0, len(payload) - size + 1, size):
        entry = payload[at:at + size]
        if is_end(entry):
            break
        out.append(entry)
    return out


def words(entry, fmt=">%dh"):
    return struct.unpack(fmt % (len(entry) // 2), entry)


def line(name, values):
    print(name + " " + " ".join(str(v) for v in values))


def pictures_and_options(parts, width):
    for e in entries(parts[1][0], 18, lambda e: e[2:4] == b"\0\0"):
        line("picture", words(e))
    options = parts[2][0]
    line("options", words(options[:2 * min(width, len(options) // 2)]))


def dump_v12(block, generation, width, printer_id):
    second = generation == 1
    parts = sections(block, 8 if second else 6)
    print("generation %d" % (generation + 1))
    for e in entries(parts[0][0], 14, lambda e: e[0:2] == b"\0\0"):
        line("status", struct.unpack(">H6h", e))
    pictures_and_options(parts, width)
    first_code_zero = lambda e: e[2:4] == b"\0\0"
    if generation == 0:
        for e in entries(parts[3][0], 244, first_code_zero):
            line("multi-warning-old", words(e))
    elif second:
        for e in entries(parts[3][0], 340, first_code_zero):
            values = list(struct.unpack(">h40H", e[:82]))
            for j in range(16):
                bit = e[82 + 16 * j:98 + 16 * j]
                values += list(struct.unpack(">7h", bit[:14])) + list(struct.unpack("<h", bit[14:]))
            values += struct.unpack(">h", e[338:])
            line("multi-warning", values)
    for e in entries(parts[4][0], 182, first_code_zero):
        line("print-status", struct.unpack(">h40Hh48hh", e))
    for e in entries(parts[5][0], 364, lambda e: e[2:4] == b"\0\0"):
        line("trouble", words(e))
    if second:
        for name, part in (("warning-bits", parts[6]), ("print-status-bits", parts[7])):
            for e in entries(part[0], 162, lambda e: e[0:2] == b"\0\0"):
                line(name, words(e))
    if printer_id in (43, 44, 51):
        end = sum(8 + len(payload) for payload, _ in parts)
        if len(block) - end >= 8:
            for e in entries(block[end + 8:], 18, lambda e: e[0:2] == b"\xff\xff"):
                line("trouble-number", words(e))


def main(model_file, block_file, printer_id=0):
    with open(model_file, "rb") as f:
        model = plistlib.load(f)
    with open(block_file, "rb") as f:
        block = f.read()
    attribute = model.get("STMAttribute", 0) & 0xFF
    width = 24 if attribute & 0x08 else 40 if model.get("STMIsWarning40bit", 0) else 16
    generation = model.get("VPWNewTableSupport", 0)
    if generation != 2:
        dump_v12(block, generation, width, printer_id)
        return
    parts_shown = bool(attribute & 0x40)
    parts = sections(block, 6 if parts_shown else 5)

    print("width %d parts %d" % (width, parts_shown))
    statuses = parts[0][0]
    for at in range(0, len(statuses) - 15, 16):
        entry = status_entry(statuses, at)
        if entry[0] == 0:
            break
        print("status %d %d %d %d %d %d %d %d" % entry)
    pictures_and_options(parts, width)
    for name, (payload, records) in (("warning-bits", parts[3]), ("print-status-bits", parts[4])):
        for status, used, record in bit_records(payload, records, width != 16):
            print("%s %d count %d" % (name, status, used))
            for j in range(width + 1):
                bit, string = struct.unpack_from(">hh", record, 4 + 20 * j)
                print("  %d: bit %d string %d status %d %d %d %d %d %d %d %d"
                      % ((j, bit, string) + status_entry(record, 8 + 20 * j)))
    if parts_shown:
        payload = parts[5][0]
        for k in range(min(width, len(payload) // 4)):
            code, = struct.unpack_from(">h", payload, 4 * k)
            value, = struct.unpack_from(">h" if code != 0 else "<h", payload, 4 * k + 2)
            print("part %d %d" % (code, value))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) == 4 else 0)
