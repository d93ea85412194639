#!/usr/bin/env python3
"""Dumps the generation-3 status tables of a model's status-table block.

Usage: status_tables_reader.py MODEL_FILE BLOCK_FILE

A reference reader for the tests, written from the record layout alone: the
model file's "STMAttribute" and "STMIsWarning40bit" give the bit width N and
whether the replacement-parts table is there. It prints the records a
reader converts: every status entry before the end entry, every bit record
before its end record with its header and entries 0 to N, and the first N
replacement parts (a part whose code is 0 keeps its value as stored).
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


def main(model_file, block_file):
    with open(model_file, "rb") as f:
        model = plistlib.load(f)
    with open(block_file, "rb") as f:
        block = f.read()
    attribute = model.get("STMAttribute", 0) & 0xFF
    width = 24 if attribute & 0x08 else 40 if model.get("STMIsWarning40bit", 0) else 16
    parts_shown = bool(attribute & 0x40)
    parts = sections(block, 6 if parts_shown else 5)

    print("width %d parts %d" % (width, parts_shown))
    statuses = parts[0][0]
    for at in range(0, len(statuses) - 15, 16):
        entry = status_entry(statuses, at)
        if entry[0] == 0:
            break
        print("status %d %d %d %d %d %d %d %d" % entry)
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
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
