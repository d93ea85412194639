#!/usr/bin/env python3
"""Writes the binary tables that the sample model files name.

Usage: make_tables.py OUTPUT_ROOT MODEL_FILE...
       make_tables.py --list MODEL_FILE...   (the paths it writes, below the root)

For every Printer<ID>.xml the tables named by "VPPCname" (colour data, saved
under its "i" name), "VPPGname" (gamma curves), "VPPSname" (threshold
matrices) and, for a model whose "TrustMarkSupportMode" takes its trust
pattern from a table, "PatternName" (trust-pattern table) go into the
model's bundle resources, and the table named by "VPPEname" (status-monitor
table) into the shared "VPWTable" folder. A folder Printer<ID>Data beside
the model file is the model's printer data bundle: its files go to
"VPWPrinterData/Printer<ID>Data.bundle", strings files turned into UTF-16.
The output is a pure function of the model files and those folders
(patterns come from fixed seeds), so every build writes the same bytes.
data/models/README.md describes the formats.
"""

import functools
import math
import os
import plistlib
import re
import struct
import sys

import make_status_list
import sample_strings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "monitor", "program", "tools"))
import make_monitor_pictures  # noqa: E402

PAGE_LIBRARIES = "Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries"

# ---------------------------------------------------------------- gamma ----

GAMMA_TABLES = 16
# Exponents of the curves, lighter to darker; table numbers index them.
GAMMA_EXPONENTS = [1.0, 0.8, 0.9, 1.1, 0.7, 0.85, 1.0, 1.15, 1.3, 0.75, 0.95, 1.2, 1.0, 1.1, 1.25, 1.4]


@functools.lru_cache(maxsize=None)
def gamma_table():
    out = bytearray()
    for g in GAMMA_EXPONENTS[:GAMMA_TABLES]:
        out += bytes(round(255 * (v / 255) ** g) for v in range(256))
    return bytes(out)


# --------------------------------------------------------------- screen ----

def bayer(n):
    """Ordered-dither index matrix of size n (a power of two)."""
    if n == 1:
        return [[0]]
    half = bayer(n // 2)
    m = [[0] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            base = 4 * half[y % (n // 2)][x % (n // 2)]
            m[y][x] = base + [[0, 2], [3, 1]][y * 2 // n][x * 2 // n]
    return m


def clustered(n):
    """Clustered-dot index matrix: cells grow from the centre outwards."""
    c = (n - 1) / 2
    cells = sorted(((math.hypot(x - c, y - c), y, x) for y in range(n) for x in range(n)))
    m = [[0] * n for _ in range(n)]
    for rank, (_, y, x) in enumerate(cells):
        m[y][x] = rank
    return m


def matrix_entry(index_matrix):
    """One list entry: width, height (big-endian), two header bytes, thresholds 1..254."""
    n = len(index_matrix)
    cells = n * n
    data = bytes(1 + (v * 253) // (cells - 1) for row in index_matrix for v in row)
    return struct.pack(">HHBB", n, n, 0, 0) + data


def multilevel_entry(index_matrix):
    """A mono-mode-3 entry: three thresholds a dot (two bits of ink), so 3n wide.

    Every dot's first level comes before any dot's second, so grays darken
    evenly; the thresholds run 1..254 like the bi-level entries'.
    """
    n = len(index_matrix)
    cells = n * n
    levels = 3 * cells
    data = bytes(1 + ((k * cells + v) * 253) // (levels - 1) for row in index_matrix for v in row for k in range(3))
    return struct.pack(">HHBB", 3 * n, n, 0, 0) + data


ABSENT_ENTRY = struct.pack(">HHBB", 0xFFFF, 0, 0, 0)


def screen_table(colour):
    # Mono-mode-3 (PGI) list, multi-level, the normal list (four entries for
    # each of the two dither kinds) and the 1200-dpi list.
    # Mono models leave out the first kind's fourth entry, which no image
    # correction selects directly; every choice of the print dialog finds
    # a matrix.
    pgi = [multilevel_entry(clustered(n)) for n in (4, 6, 8, 10)]
    pgi += [multilevel_entry(bayer(n)) for n in (4, 8, 8, 16)]
    normal = [matrix_entry(bayer(n)) for n in (4, 8, 16)] + [matrix_entry(clustered(6)) if colour else ABSENT_ENTRY]
    normal += [matrix_entry(clustered(n)) for n in (6, 8, 10)]
    normal += [matrix_entry(bayer(8))]
    fine = [matrix_entry(bayer(16)), matrix_entry(clustered(12))]
    lists = [b"".join(pgi), b"".join(normal), b"".join(fine)]
    out = bytearray()
    offset = 12
    for part in lists:
        out += struct.pack(">I", offset)
        offset += len(part)
    for part in lists:
        out += part
    return bytes(out)


# --------------------------------------------------------- colour data ----

LUT_RECORD_SIZE = 19672
MEDIA = 40
HALFTONES = 8
INTENTS = 8
DATA_VERSION = 0x0102
CMDT_OFFSET = 32
# Multi-byte fields in the machine's byte order, as the module reads them.
U32 = "=I"


def grid_levels(n):
    """The interpolation's nodes: 0, then every 256/(n-1) less one, up to 255."""
    step = 256 // (n - 1)
    return [0] + [step * k - 1 for k in range(1, n)]


def separation(r, g, b, ucr, black_exponent, boost):
    """Black grows with the darkest ink and reaches 255 at black; white stays 0."""
    c, m, y = 255 - r, 255 - g, 255 - b
    darkest = min(c, m, y)
    k = round(255 * (darkest / 255) ** black_exponent)
    scale = lambda v: max(0, min(255, round((v - k * ucr) * boost)))
    return scale(c), scale(m), scale(y), k


def lut_record(grid, ucr, black_exponent, boost):
    levels = grid_levels(grid)
    planes = [bytearray(), bytearray(), bytearray(), bytearray()]
    for r in levels:
        for g in levels:
            for b in levels:
                for plane, v in zip(planes, separation(r, g, b, ucr, black_exponent, boost)):
                    plane.append(v)
    head = bytes([4, grid, 0]) + bytes(levels).ljust(17, b"\0")
    record = (head + b"".join(bytes(p) for p in planes)).ljust(LUT_RECORD_SIZE, b"\0")
    assert len(record) == LUT_RECORD_SIZE
    return record


def cmyk_default(gain):
    curve = bytes(min(255, round(255 * (v / 255) ** gain)) for v in range(256))
    return curve * 4


# Directory: intent 1 the vivid record, intent 2 the 9-point one, intent 3
# full black generation, all other intents the balanced record.
INTENT_RECORDS = {0: 0, 1: 1, 2: 3, 3: 2}


@functools.lru_cache(maxsize=None)
def colour_data():
    """Block: header, decision table, directories, CMYK defaults, LUT records."""
    luts = [lut_record(17, 0.5, 1.5, 1.0), lut_record(17, 0.2, 2.5, 1.08), lut_record(17, 1.0, 1.0, 1.0),
            lut_record(9, 0.5, 1.5, 1.0)]
    curves = [cmyk_default(1.0), cmyk_default(1.1)]
    lut_dir_at = CMDT_OFFSET + 16
    lut_entries = MEDIA * HALFTONES * INTENTS
    default_dir_at = lut_dir_at + 4 * lut_entries
    default_entries = MEDIA * HALFTONES
    curves_at = default_dir_at + 4 * default_entries
    luts_at = curves_at + sum(len(c) for c in curves)

    block = bytearray(luts_at)
    struct.pack_into(U32, block, 8, DATA_VERSION)
    struct.pack_into(U32, block, 16, CMDT_OFFSET)
    block[CMDT_OFFSET:CMDT_OFFSET + 8] = bytes([0, MEDIA, 5, 0, HALFTONES, 0, INTENTS, 0])
    struct.pack_into(U32, block, CMDT_OFFSET + 8, lut_dir_at)
    struct.pack_into(U32, block, CMDT_OFFSET + 12, default_dir_at)
    for entry in range(lut_entries):
        # entry = ((intent + media * intents) * halftones + halftone)
        intent = (entry // HALFTONES) % INTENTS
        lut = INTENT_RECORDS.get(intent, 0)
        struct.pack_into(U32, block, lut_dir_at + 4 * entry, luts_at + lut * LUT_RECORD_SIZE)
    for entry in range(default_entries):
        halftone = entry % HALFTONES
        curve = 1 if halftone >= 5 else 0
        struct.pack_into(U32, block, default_dir_at + 4 * entry, curves_at + curve * 1024)
    block[curves_at:luts_at] = b"".join(curves)
    return bytes(block) + b"".join(luts)


# ------------------------------------------------------- status table ----

# (status code, trouble code, picture code, sound, preference class, consumable, icon)
# Icons are the monitors' status icon codes: 2101 ready, 2102 cover, 2103 no
# connection, 2105 toner, 2106 paper, 2108 jam, 2110 error; 0 none.
# The older monitor reads a status's bit tables after its own entry (the
# catch-all entry ends the lookup), so the bit statuses are listed.
STATUSES = [
    (1000, 99, 1, 0, 0, 0, 2101),  # ready
    (1001, 99, 2, 0, 0, 0, 2101),  # printing
    (1010, 99, 1, 0, 0, 0, 2101),  # sleeping
    (1020, 99, 1, 0, 0, 0, 2101),  # warming up
    (2010, 10, 3, 1, 1, 1, 2105),  # toner low
    (2020, 99, 5, 1, 1, 0, 2106),  # paper size
    (2571, 99, 3, 1, 1, 0, 2105),  # supplies low, by warning bits
    (2572, 99, 3, 1, 1, 0, 2105),
    (3010, 20, 4, 2, 2, 0, 2102),  # cover open
    (3020, 21, 5, 2, 2, 0, 2106),  # paper out
    (3050, 11, 3, 2, 2, 1, 2105),  # toner out
    (4030, 30, 6, 3, 3, 0, 2108),  # paper jam
    (4031, 30, 6, 3, 3, 0, 2108),
    (4032, 30, 6, 3, 3, 0, 2108),
    (4236, 99, 7, 3, 3, 0, 2110),  # unit errors, by print-status bits
    (5050, 40, 7, 3, 3, 0, 2110),  # service call
    (0xFFFF, 99, 8, 0, 4, 0, 2103),  # no connection
    (0xFFEC, 99, 1, 0, 0, 0, 0),  # any other status
]
BIT_COUNT = 16

# The two oldest host-based command sets number some statuses their own way
# (cmdaccess/src/status_codes.cpp). Set 00 (classic) sits one step below
# set 01 for the cover, paper and jam codes, folds its engine faults into
# 4000 and gives a job of another computer 4900 (4910 when it stopped); set
# 01 gives the other computer's job 6000 (6020). Each set's rows replace the
# shared row of the same code or come before the no-connection entry.
COMMAND_SET_STATUSES = {
    "00": [
        (3000, 20, 4, 2, 2, 0, 2102),  # cover open
        (3010, 21, 5, 2, 2, 0, 2106),  # paper out
        (3020, 99, 7, 3, 3, 0, 2110),  # print overrun
        (3030, 30, 6, 3, 3, 0, 2108),  # paper jam at the output
        (3031, 30, 6, 3, 3, 0, 2108),  # paper jam at the input
        (3032, 30, 6, 3, 3, 0, 2108),  # misfeed
        (4000, 99, 7, 3, 3, 0, 2110),  # printer error
        (4900, 99, 2, 0, 0, 0, 2101),  # another computer's job prints
        (4910, 99, 7, 0, 0, 0, 2110),  # another computer's job stopped
    ],
    "01": [
        (6000, 99, 2, 0, 0, 0, 2101),  # another computer's job prints
        (6020, 99, 7, 0, 0, 0, 2110),  # another computer's job stopped
    ],
}


def command_set(model):
    """The older host-based command set of a model ("00", "01"), else None."""
    if model.get("HostbasedPrinter", 0) != 1:
        return None
    if model.get("ClassicHostBase", 0) == 1:
        return "00"
    others = ("KLXPAGES02Support", "KLXPAGES03Support", "S04Printer")
    return None if any(model.get(key, 0) for key in others) else "01"


def with_rows(shared, own):
    """Rows keyed by their first field: each of `own` replaces the shared
    row of its key; (the merged rows, the rows of `own` no shared row had)."""
    own_by_key = {row[0]: row for row in own}
    merged = [own_by_key.pop(row[0], row) for row in shared]
    return merged, list(own_by_key.values())


def statuses_of(code_set):
    merged, extra = with_rows(STATUSES, COMMAND_SET_STATUSES.get(code_set, []))
    # No connection and the catch-all stay last: the catch-all ends a lookup.
    return merged[:-2] + extra + merged[-2:]


def section(data, second_word=0):
    return struct.pack(">ii", len(data), second_word) + data


def status_section(code_set=None):
    rows = b"".join(struct.pack(">Hhhhhhh", *s) for s in statuses_of(code_set))
    return section(rows + bytes(14))


PICTURE_CODES = range(1, 9)


def picture_section(counted=False):
    """Picture entries and their end entry; counted: K in the second word."""
    rows = b"".join(struct.pack(">h8h", code, 100 + code, *([0] * 7)) for code in PICTURE_CODES)
    return section(rows + bytes(18), len(PICTURE_CODES) + 1 if counted else 0)


def option_section(counted=False):
    return section(struct.pack(">%dh" % BIT_COUNT, *[200 + k for k in range(BIT_COUNT)]), BIT_COUNT if counted else 0)


def codes(values, count):
    return list(values) + [0] * (count - len(values))


# The older samples' supply warnings 2571 and 2572, described bit by bit:
# (bit, trouble code, icon, sound). Bits 6 to 9 are the toners K, C, M and Y,
# bit 1 the waste toner box, bit 10 the photoconductor; their texts are the
# bit texts of table 300 ("STRN_300_" bit + 1).
SUPPLY_WARNINGS = [2571, 2572]
SUPPLY_WARNING_BITS = [(6, 10, 3, 1), (7, 10, 3, 1), (8, 10, 3, 1), (9, 10, 3, 1), (1, 99, 3, 1), (10, 99, 3, 1)]
OLDER_BIT_TEXTS = 300


def multi_warning_section(new_layout):
    """One entry for the supply warnings, per-bit icons and trouble codes;
    its string number names the bit texts in the oldest generation."""
    if new_layout:
        bits = b"".join(struct.pack(">8h", 1, bit, trouble, 1, icon, sound, 0, 0)
                        for bit, trouble, icon, sound in SUPPLY_WARNING_BITS)
        bits += bytes(16 * (16 - len(SUPPLY_WARNING_BITS)))
        entry = struct.pack(">h40H", 1, *codes(SUPPLY_WARNINGS, 40)) + bits + struct.pack(">h", OLDER_BIT_TEXTS)
        assert len(entry) == 340
        return section(entry + bytes(340))
    bits = b"".join(struct.pack(">5h", 1, bit, trouble, 1, icon) for bit, trouble, icon, _ in SUPPLY_WARNING_BITS)
    bits += bytes(10 * (16 - len(SUPPLY_WARNING_BITS)))
    entry = struct.pack(">h40h", 1, *codes(SUPPLY_WARNINGS, 40)) + bits + struct.pack(">h", OLDER_BIT_TEXTS)
    assert len(entry) == 244
    return section(entry + bytes(244))


def print_status_section():
    bits = struct.pack(">3h", 1, 0, 1001) + bytes(6 * 15)
    entry = struct.pack(">h40Hh", 1, *codes([1001], 40), 0) + bits + struct.pack(">h", 2)
    assert len(entry) == 182
    return section(entry + bytes(182))


# How-to pages of the troubles the status table names: trouble code ->
# pages of (picture number, text part numbers). A first picture of 0 makes
# a message-only trouble. Titles are "STRN_190_" + (code + 1), the trouble
# popup's "STRN_191_" + (code + 1), the texts "STR_" + part number, the
# pictures "PICT_" + number (sample_strings.py and make_monitor_pictures.py).
HOW_TO_PAGES = {
    10: [(301, [101, 102]), (304, [103])],           # toner low: replace the cartridge
    11: [(301, [111, 102]), (304, [103])],           # toner out
    20: [(301, [201])],                              # cover open
    21: [(303, [211, 212])],                         # paper out
    30: [(301, [301]), (302, [302, 303]), (304, [304])],  # paper jam
    40: [(0, [401, 402])],                           # service call: a message only
}
HOW_TO_PICTURES = sorted({picture for pages in HOW_TO_PAGES.values() for picture, _ in pages if picture})


def trouble_section():
    out = bytearray()
    for trouble, pages in sorted(HOW_TO_PAGES.items()):
        items = b"".join(struct.pack(">hhh6h", page, picture, len(parts), *codes(parts, 6))
                         for page, (picture, parts) in enumerate(pages, 1))
        out += struct.pack(">hh", trouble, len(pages)) + items + bytes(18 * (20 - len(pages)))
    out += bytes(364)
    return section(bytes(out))


# Generation-2 bit records: (status codes, [(bit, status code of the bit,
# string number)], several-conditions entry (status code, string number)).
# The bits' status codes are negative: the texts are the record status's
# "TEXT_" with the bit texts of the string number in place of "^0".
WARNING_BITS_V2 = [
    (SUPPLY_WARNINGS, [(bit, -2571 if 6 <= bit <= 9 else -2572, OLDER_BIT_TEXTS)
                       for bit, _, _, _ in SUPPLY_WARNING_BITS],
     (-2570, OLDER_BIT_TEXTS)),
]
PRINT_STATUS_BITS_V2 = [
    ([4236], [(4, -4236, 310),         # jam at the fuser
              (13, -4237, 310)],       # rear cover open
     (-4238, 310)),
]
BIT_RECORD_ENTRIES_V2 = 17


def bit_section(records):
    rows = b""
    for statuses, bits, (summary_status, summary_strn) in records:
        slots = [struct.pack(">3h", *b) for b in bits]
        slots += [bytes(6)] * (BIT_RECORD_ENTRIES_V2 - 1 - len(slots))
        slots.append(struct.pack(">3h", 0, summary_status, summary_strn))
        rows += struct.pack(">30h", *codes(statuses, 30)) + b"".join(slots)
    return section(rows + bytes(162))


def status_table(new_table, layout, code_set=None):
    if new_table == 2:
        return status_table_v3(layout)
    parts = [status_section(code_set), picture_section(), option_section()]
    parts.append(multi_warning_section(new_table == 1))
    parts += [print_status_section(), trouble_section()]
    if new_table == 1:
        parts += [bit_section(WARNING_BITS_V2), bit_section(PRINT_STATUS_BITS_V2)]
    return b"".join(parts)


# ------------------------------------------- status table, generation 3 ----

# Every section's second word is its record count K, end records included.
# (status code, picture, sound, preference class, icon, consumable, order code)
#
# The two readers of this generation part ways on a status that has an entry
# here: the monitor's lookup stops at it (and at the catch-all entry), the
# status string library goes on to the status's bit record. So the table has
# no catch-all entry (an unlisted status is unknown to both), 2571 and 4236
# are left out and so take their texts from their bit records in the
# monitor, and 2572 and 4010 are listed for the library's bit road.
STATUSES_V3 = [
    (1000, 1, 0, 0, 2101, 0, 0),   # ready
    (1001, 2, 0, 0, 2101, 0, 0),   # printing
    (1010, 1, 0, 0, 2101, 0, 0),   # sleeping
    (1020, 1, 0, 0, 2101, 0, 0),   # warming up
    (2010, 3, 1, 1, 2105, 4, 1),   # black toner low
    (2017, 3, 128, 2, 2105, 0, 1),  # toner low; 2017 to 2031 name the colours by their low bits
    (2572, 3, 128, 2, 2105, 0, 0),  # supplies low, by warning bits (the library's road)
    (3010, 4, 2, 2, 2102, 0, 0),   # cover open
    (3020, 5, 2, 2, 2106, 0, 0),   # paper out
    (4010, 6, 3, 3, 2110, 0, 0),   # engine error, by print-status bits (the library's road)
    (4023, 7, 3, 3, 2110, 9, 1),   # waste toner full
    (4030, 6, 3, 3, 2108, 0, 0),   # paper jam
    (5050, 8, 3, 3, 2110, 0, 0),   # service call
    (6000, 8, 3, 4, 2110, 0, 0),   # service call without a code
    (6001, 8, 3, 4, 2110, 0, 0),   # service call with its code
    (0xFFFF, 8, 0, 4, 2103, 0, 0),  # no connection
]

# Bit records: (status code, [(bit, string number, the bit's status entry)],
# summary entry (string number, status entry)). A status entry is (status
# code, picture, sound, preference class, icon, consumable, order code);
# bits the model's width N cannot hold are left out. The status codes of
# the bits are negative: they name the group headings ("STRN_" code "_"
# group), while the string number names the table of the bit texts
# ("STRN_" number "_" bit + 1), one table for a whole record. Consumable
# codes: 1, 10, 11, 12 toner K, C, M, Y; 2, 13, 14, 15 photoconductor K, C,
# M, Y; 4 waste toner; 21 transfer unit; 22 fuser unit.
SUPPLY_BITS_STRN = 300
SUPPLY_BITS = [
    (6, SUPPLY_BITS_STRN, (-2571, 3, 128, 2, 2105, 1, 1)),     # black toner low
    (7, SUPPLY_BITS_STRN, (-2571, 3, 128, 2, 2105, 10, 1)),    # cyan toner low
    (8, SUPPLY_BITS_STRN, (-2571, 3, 128, 2, 2105, 11, 1)),    # magenta toner low
    (9, SUPPLY_BITS_STRN, (-2571, 3, 128, 2, 2105, 12, 1)),    # yellow toner low
    (1, SUPPLY_BITS_STRN, (-2572, 7, 128, 2, 2105, 4, 1)),     # waste toner box nearly full
    (10, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 2, 0)),    # black photoconductor near its end
    (11, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 13, 0)),   # cyan photoconductor near its end
    (12, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 14, 0)),   # magenta photoconductor near its end
    (13, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 15, 0)),   # yellow photoconductor near its end
    (35, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 21, 0)),   # transfer unit near its end
    (36, SUPPLY_BITS_STRN, (-2573, 3, 128, 2, 2105, 22, 0)),   # fuser unit near its end
]
SUPPLY_SUMMARY = (SUPPLY_BITS_STRN, (-2570, 3, 128, 2, 2105, 0, 0))
WARNING_BITS_V3 = [
    (2571, SUPPLY_BITS, SUPPLY_SUMMARY),
    (2572, SUPPLY_BITS, SUPPLY_SUMMARY),
]
UNIT_ERROR_BITS_STRN = 310
PRINT_STATUS_BITS_V3 = [
    (4010, [(6, 1, (-4010, 6, 3, 3, 2110, 0, 0)),     # fuser error
            (13, 2, (-4011, 6, 3, 3, 2110, 0, 0)),    # transfer error
            (21, 3, (-4013, 6, 3, 3, 2110, 0, 0))],   # fan error
     (100, (-4012, 6, 3, 3, 2110, 0, 0))),
    (4236, [(0, UNIT_ERROR_BITS_STRN, (-4236, 3, 129, 99, 2110, 1, 1)),    # black toner empty
            (1, UNIT_ERROR_BITS_STRN, (-4236, 3, 129, 99, 2110, 10, 1)),   # cyan toner empty
            (2, UNIT_ERROR_BITS_STRN, (-4236, 3, 129, 99, 2110, 11, 1)),   # magenta toner empty
            (3, UNIT_ERROR_BITS_STRN, (-4236, 3, 129, 99, 2110, 12, 1)),   # yellow toner empty
            (4, UNIT_ERROR_BITS_STRN, (-4237, 7, 129, 99, 2110, 4, 1)),    # waste toner box full
            (5, UNIT_ERROR_BITS_STRN, (-4237, 7, 129, 99, 2110, 0, 0))],   # waste toner box missing
     (UNIT_ERROR_BITS_STRN, (-4238, 7, 129, 99, 2110, 0, 0))),
]
# (part code, changed by a service technician); code 99 ends the list and
# holds the number of the tab's pages: the consumables page and the three
# parts pages of the model bundle's STM_ReplacePartsView.plist, whose parts
# these are.
REPLACEMENT_PARTS_V3 = [(1, 0), (14, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0), (7, 0), (8, 0), (9, 0), (50, 0),
                        (10, 0), (11, 1), (12, 0), (13, 1), (99, 4)]
BIT_RECORD_ENTRIES = 41


def status_entry_v3(code, pict, sound, pref, icon, toner, order):
    return struct.pack(">Hhhhhhhh", code & 0xFFFF, pict, sound, pref, icon, toner, order, 0)


def bit_record_v3(status, bits, summary, width, entries):
    """A record of `entries` bit entries: the bits below N, the summary at N."""
    slots = [bytes(20)] * entries
    used = [(bit, strn, entry) for bit, strn, entry in bits if bit < width]
    for j, (bit, strn, entry) in enumerate(used):
        slots[j] = struct.pack(">hh", bit, strn) + status_entry_v3(*entry)
    strn, entry = summary
    slots[width] = struct.pack(">hh", 0, strn) + status_entry_v3(*entry)
    return struct.pack(">hh", status, len(used)) + b"".join(slots)


def bit_section_v3(records, width, whole):
    # 824-byte records for widths 24 and 40; for width 16 the records stop
    # after the summary entry.
    entries = BIT_RECORD_ENTRIES if whole else width + 1
    rows = [bit_record_v3(status, bits, summary, width, entries) for status, bits, summary in records]
    rows.append(bytes(4 + 20 * entries))
    return section(b"".join(rows), len(rows))


def status_table_v3(layout):
    width, parts_shown = layout
    whole = width != 16
    statuses = [status_entry_v3(*s) for s in STATUSES_V3] + [bytes(16)]
    out = [section(b"".join(statuses), len(statuses)), picture_section(True), option_section(True),
           bit_section_v3(WARNING_BITS_V3, width, whole), bit_section_v3(PRINT_STATUS_BITS_V3, width, whole)]
    if parts_shown:
        pairs = REPLACEMENT_PARTS_V3 + [(0, 0)] * (width - len(REPLACEMENT_PARTS_V3))
        out.append(section(b"".join(struct.pack(">hh", *p) for p in pairs), len(pairs)))
    return b"".join(out)


def status_layout(model):
    """(bit width N, replacement parts shown) from the model's status keys."""
    attribute = model.get("STMAttribute", 0)
    if attribute & 0x08:
        width = 24
    elif model.get("STMIsWarning40bit", 0):
        width = 40
    else:
        width = 16
    return width, bool(attribute & 0x40)


# -------------------------------------------------------- trust pattern ----

# Trust-mark support mode bit of the tint-block generator: such models take
# no pattern table.
TINT_BLOCK_MODE = 0x10
PATTERN_LANGUAGES = ("English", "Japanese")
RESOLUTIONS = {1: 300, 2: 600, 3: 1200}
# Palette ink of colour choices 0, 1 and 2, stored blue, green, red, pad.
PATTERN_INKS = {0: bytes((0, 0, 0, 0)), 1: bytes((0xC0, 0x80, 0, 0)), 2: bytes((0x60, 0, 0xC0, 0))}
WHITE = bytes((0xFF, 0xFF, 0xFF, 0))


def takes_pattern_table(model):
    mode = model.get("TrustMarkSupportMode", 0)
    return mode != 0 and mode & TINT_BLOCK_MODE == 0 and bool(model.get("PatternName"))


def pattern_selectors(model):
    """(pixel kind, colour, resolution, string kind) of every request the model's jobs make."""
    kinds = (8, 0) if model.get("LUTOutRateSupportMode", 0) == 2 else (8,)
    colours = (0, 1, 2) if model.get("ColorPrinter", 0) == 1 else (0,)
    resolutions = sorted({RESOLUTIONS[code] for code in model.get("ResolutionList", [1, 2]) if code in RESOLUTIONS})
    return [(k, c, r, s) for k in kinds for c in colours for r in resolutions for s in (1, 2)]


def seeded_bits(seed, count):
    """count pseudo-random bytes of a 32-bit xorshift from the seed."""
    state = seed & 0xFFFFFFFF or 1
    out = bytearray()
    for _ in range(count):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        out.append(state & 0xFF)
    return bytes(out)


def pattern_rows(seed, side):
    """A one-bit pattern of side x side dots: sparse dots, about one in four set."""
    row_bytes = (side + 7) // 8
    a = seeded_bits(seed, row_bytes * side)
    b = seeded_bits(seed * 2654435761, row_bytes * side)
    return bytes(x & y for x, y in zip(a, b))


def code5(rows, row_bytes):
    """Coding 5 (least significant bit first): a byte equal to the one above
    is taken from there, any other is a literal."""
    bits = []

    def put(value, count):
        bits.extend((value >> i) & 1 for i in range(count))

    above = bytes(row_bytes)
    for start in range(0, len(rows), row_bytes):
        row = rows[start:start + row_bytes]
        for col, byte in enumerate(row):
            if byte == above[col]:
                put(0b001, 3)  # 1: no literal, 0: from above, 0: one byte
            else:
                put(0b10, 2)  # 0: literal, 1: all eight bits
                put(byte, 8)
        above = row
    out = bytearray((len(bits) + 7) // 8)
    for i, bit in enumerate(bits):
        out[i // 8] |= bit << (i % 8)
    return bytes(out)


def pattern_table(pid, model):
    """The checksummed container: a 256-byte header (checksum of the bytes
    after it at 0, entry count at 20), 64-byte entries, then each entry's
    palette and coded rows."""
    entries = []
    data = bytearray()
    for n, (kind, colour, resolution, string) in enumerate(pattern_selectors(model)):
        side = 32 * resolution // 300
        row_bytes = (side + 7) // 8
        rows = pattern_rows(pid * 1000 + n + 1, side)
        coded = code5(rows, row_bytes)
        palette = WHITE + PATTERN_INKS[colour]
        entries.append(struct.pack(">IIIIIHHHHHHI", len(data), len(rows), len(coded), side, side, kind, colour,
                                   resolution, 1, string, 5, len(palette)).ljust(64, b"\0"))
        data += palette + coded
    header = bytearray(256)
    struct.pack_into(">I", header, 20, len(entries))
    body = bytes(header[4:]) + b"".join(entries) + bytes(data)
    return struct.pack(">I", sum(body) & 0xFFFFFFFF) + body


def pattern_table_paths(pid, model, resources):
    name = model["PatternName"]
    if not name.endswith(".bundle"):
        return [os.path.join(resources, name)]
    return [os.path.join(resources, name, "Contents", "Resources", language + ".lproj", "VPPTB%d.tbl" % pid)
            for language in PATTERN_LANGUAGES]


# ---------------------------------------------------------------- main ----

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def command_table_file(name):
    """The command table is loaded under its "i" name: ABC.tbl gives ABCi.tbl."""
    return name[:-4] + "i.tbl" if len(name) > 4 else "i.tbl"


def tables(model_files):
    """(path below the root, function that makes the bytes) of every table."""
    for model_file in model_files:
        pid = int(re.search(r"Printer(-?\d+)\.xml$", model_file).group(1))
        with open(model_file, "rb") as f:
            model = plistlib.load(f)
        colour = model.get("ColorPrinter", 0) == 1
        resources = os.path.join(PAGE_LIBRARIES, "Resources", "Printer%d.bundle" % pid, "Contents", "Resources")
        if "VPPCname" in model:
            yield os.path.join(resources, command_table_file(model["VPPCname"])), colour_data
        if "VPPGname" in model:
            yield os.path.join(resources, model["VPPGname"]), gamma_table
        if "VPPSname" in model:
            yield os.path.join(resources, model["VPPSname"]), functools.partial(screen_table, colour)
        if "VPPEname" in model:
            yield (os.path.join(PAGE_LIBRARIES, "VPWTable", model["VPPEname"]),
                   functools.partial(status_table, model.get("VPWNewTableSupport", 0), status_layout(model),
                                     command_set(model)))
        if takes_pattern_table(model):
            for path in pattern_table_paths(pid, model, resources):
                yield path, functools.partial(pattern_table, pid, model)
        yield from data_bundle(model_file, pid)
        if pid in OLDER_MONITOR_SAMPLES:
            yield from older_data_bundle(pid, command_set(model))
        if pid in OLDER_MONITOR_SAMPLES or model.get("VPWNewTableSupport") == 2:
            yield from model_pictures(pid, MODEL_PICTURE_NUMBERS)
        if pid in OLDER_MONITOR_SAMPLES:
            yield from model_pictures(pid, HOW_TO_PICTURES)
        if model.get("VPWVersion") == STATUS_LIST_VERSION:
            yield from status_list(pid)
            yield from model_pictures(pid, STATUS_LIST_PICTURE_NUMBERS)
        if model.get("VPWNewTableSupport") == 2:
            yield from generation3_strings(pid)


# ---------------------------------------------------- printer data bundle ----

def strings_file(source):
    """A strings file in UTF-16 (with its byte-order mark) from UTF-8 text."""
    with open(source, encoding="utf-8") as f:
        return f.read().encode("utf-16")


def copied_file(source):
    with open(source, "rb") as f:
        return f.read()


def data_bundle(model_file, pid):
    folder = os.path.join(os.path.dirname(model_file), "Printer%dData" % pid)
    bundle = os.path.join(PAGE_LIBRARIES, "VPWPrinterData", "Printer%dData.bundle" % pid)
    for here, _, files in sorted(os.walk(folder)):
        for name in sorted(files):
            source = os.path.join(here, name)
            make = strings_file if name.endswith(".strings") else copied_file
            yield os.path.join(bundle, os.path.relpath(source, folder)), functools.partial(make, source)


# ------------------------------------- data bundles of the older samples ----

# The samples the older monitor serves get a printer data bundle written
# here: "STR_" (one line) and "TEXT_" (detailed) texts of every status code
# their tables give, in English and Japanese, and the printer pictures of
# their picture table. Generation 0 tables take the no-connection and
# unknown texts from the monitor itself; later ones from "STR_7000",
# "TEXT_7001", "STR_1999" and "TEXT_11999".
OLDER_MONITOR_SAMPLES = (160, 167, 170, 179)
OLDER_STATUS_TEXTS = [
    # (status, English line, English text, Japanese line, Japanese text)
    (1000, "Ready", "The printer is ready.", "印刷できます", "プリンタは印刷できる状態です。"),
    (1001, "Printing", "The printer is printing.", "印刷中", "印刷しています。"),
    (1010, "Sleeping", "The printer is saving power.", "スリープ中", "節電しています。"),
    (1020, "Warming up", "The printer is warming up.", "ウォームアップ中", "ウォームアップしています。"),
    (2010, "Toner low", "Toner is running low. Have a new cartridge ready.", "トナー残量少",
     "トナーが少なくなりました。新しいカートリッジを用意してください。"),
    (2020, "Paper size mismatch", "The paper in the source does not match the job.", "用紙サイズ違い",
     "給紙元の用紙がジョブと合いません。"),
    (2571, "Consumables low", "Some consumables are running low:\r^0", "消耗品残量少", "消耗品が少なくなりました:\r^0"),
    (2572, "Consumables low", "Some consumables are running low:\r^0", "消耗品残量少", "消耗品が少なくなりました:\r^0"),
    (3010, "Cover open", "A cover is open. Close it.", "カバーが開いています", "カバーを閉じてください。"),
    (3020, "Out of paper", "Load paper.", "用紙切れ", "用紙を補給してください。"),
    (3050, "Toner out", "Toner is empty. Replace the cartridge.", "トナー切れ",
     "トナーがなくなりました。カートリッジを交換してください。"),
    (4030, "Paper jam", "Paper is jammed. Remove it.", "紙づまり", "つまった用紙を取り除いてください。"),
    (4031, "Paper jam", "Paper is jammed at the MP tray. Remove it.", "紙づまり",
     "手差しトレイで用紙がつまりました。取り除いてください。"),
    (4032, "Paper jam", "Paper is jammed at a cassette. Remove it.", "紙づまり",
     "カセットで用紙がつまりました。取り除いてください。"),
    (4236, "Printer error", "A unit of the printer reports an error:\r^0", "プリンタエラー",
     "プリンタのユニットがエラーを報告しています:\r^0"),
    (5050, "Service call", "Service call. Contact your dealer.", "サービスコール", "サービスコールです。販売店に連絡してください。"),
    (7000, "No connection", "The printer does not answer. Check its power and cable.", "接続できません",
     "プリンタが応答しません。電源とケーブルを確認してください。"),
    (1999, "Status unknown", "The printer reports a status this monitor does not know.", "状態がわかりません",
     "このモニタが知らない状態です。"),
]
# Texts of the codes a command set numbers its own way (COMMAND_SET_STATUSES).
COMMAND_SET_TEXTS = {
    "00": [
        (3000, "Cover open", "A cover is open. Close it.", "カバーが開いています", "カバーを閉じてください。"),
        (3010, "Out of paper", "Load paper.", "用紙切れ", "用紙を補給してください。"),
        (3020, "Print overrun", "The page was too complex to print. Print it again at a lower resolution.",
         "印刷オーバーラン", "ページが複雑すぎて印刷できません。解像度を下げて印刷し直してください。"),
        (3030, "Paper jam", "Paper is jammed at the output. Remove it.", "紙づまり",
         "排紙部で用紙がつまりました。取り除いてください。"),
        (3031, "Paper jam", "Paper is jammed at the input. Remove it.", "紙づまり",
         "給紙部で用紙がつまりました。取り除いてください。"),
        (3032, "Misfeed", "The paper was not fed. Check the paper source.", "給紙ミス",
         "用紙が給紙されませんでした。給紙元を確認してください。"),
        (4000, "Printer error", "The printer reports an error. Turn it off and on again.", "プリンタエラー",
         "プリンタがエラーを報告しています。電源を入れ直してください。"),
        (4900, "Another computer is printing", "The printer is printing a job from another computer.",
         "他のコンピュータが印刷中", "他のコンピュータのジョブを印刷しています。"),
        (4910, "Another computer's job stopped", "A job from another computer has stopped with an error.",
         "他のコンピュータのジョブが停止", "他のコンピュータのジョブがエラーで停止しました。"),
    ],
    "01": [
        (6000, "Another computer is printing", "The printer is printing a job from another computer.",
         "他のコンピュータが印刷中", "他のコンピュータのジョブを印刷しています。"),
        (6020, "Another computer's job stopped", "A job from another computer has stopped with an error.",
         "他のコンピュータのジョブが停止", "他のコンピュータのジョブがエラーで停止しました。"),
    ],
}
# The detailed texts of the no-connection and unknown statuses.
OLDER_NO_STATUS_TEXTS = {7001: 7000, 11999: 1999}
# Pictures of the picture table: "PICT_" + (100 + picture code).
MODEL_PICTURE_NUMBERS = [100 + code for code in PICTURE_CODES]


def older_strings(code_set, english):
    merged, extra = with_rows(OLDER_STATUS_TEXTS, COMMAND_SET_TEXTS.get(code_set, []))
    rows = sample_strings.older_rows(merged + extra, OLDER_NO_STATUS_TEXTS, OLDER_BIT_TEXTS, 310, HOW_TO_PAGES)
    return sample_strings.strings_file(rows, english, "Status, bit and how-to texts of the sample (data/models/sample_strings.py).")


def data_bundle_info(pid):
    return plistlib.dumps({
        "CFBundleDevelopmentRegion": "English",
        "CFBundleIdentifier": "com.vorna.printer.Printer%dData" % pid,
        "CFBundleName": "Printer%dData" % pid,
        "CFBundlePackageType": "BNDL",
        "CFBundleVersion": "1.0",
    })


def older_data_bundle(pid, code_set):
    contents = os.path.join(PAGE_LIBRARIES, "VPWPrinterData", "Printer%dData.bundle" % pid, "Contents")
    yield os.path.join(contents, "Info.plist"), functools.partial(data_bundle_info, pid)
    for language in ("English", "Japanese"):
        yield (os.path.join(contents, "Resources", language + ".lproj", "Localizable.strings"),
               functools.partial(older_strings, code_set, language == "English"))


def model_pictures(pid, numbers):
    resources = os.path.join(PAGE_LIBRARIES, "VPWPrinterData", "Printer%dData.bundle" % pid, "Contents", "Resources")
    for number in numbers:
        yield os.path.join(resources, "PICT_%d.tif" % number), functools.partial(make_monitor_pictures.model_picture,
                                                                                  number)


def generation3_strings(pid):
    """The status texts of a generation-3 sample, made to fit its tables."""
    rows = sample_strings.generation3_rows(SUPPLY_BITS_STRN, UNIT_ERROR_BITS_STRN)
    resources = os.path.join(PAGE_LIBRARIES, "VPWPrinterData", "Printer%dData.bundle" % pid, "Contents", "Resources")
    heading = "Status texts of the sample: its tables name the keys (data/models/sample_strings.py)."
    for language in ("English", "Japanese"):
        yield (os.path.join(resources, language + ".lproj", "Localizable.strings"),
               functools.partial(sample_strings.strings_file, rows, language == "English", heading))


# Models of this VPW version describe their statuses in a status list; its
# image codes "R", "B" and "Y" name these pictures.
STATUS_LIST_VERSION = 5
STATUS_LIST_PICTURE_NUMBERS = [2011, 2012, 2013]


def status_list(pid):
    """The sample status list in each language folder of the data bundle."""
    resources = os.path.join(PAGE_LIBRARIES, "VPWPrinterData", "Printer%dData.bundle" % pid, "Contents", "Resources")
    for folder, name, data in make_status_list.sample_parts():
        yield os.path.join(resources, folder, name), functools.partial(bytes, data)


def main(root, model_files):
    for path, make in tables(model_files):
        write(os.path.join(root, path), make())


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[1] == "--list":
        # The paths the tables take below the root, one a line, for the build.
        print("\n".join(sorted({path for path, _ in tables(sys.argv[2:])})))
    else:
        main(sys.argv[1], sys.argv[2:])
