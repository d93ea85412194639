#!/usr/bin/python3
"""Writes the Adobe-Japan1 CID-to-Unicode file (one line per CID, the Unicode
value in hexadecimal, 0 when the CID has none) from Adobe's cid2code.txt.

usage: gen_cid_to_unicode.py <cid2code.txt> <output>"""
import sys

# The Unicode columns of cid2code.txt, most preferred first; "plain" takes a
# column's horizontal values only. UniJIS-UCS2-HW's plain values come first:
# they give the half-width Roman CIDs, which single bytes of the RKSJ CMaps
# reach, their ASCII values ("0041,0041v"; UniJIS-UTF32 has none for most of
# them and reads the space and the bar as U+2002 and U+FFE8). UniJIS-UCS2 adds
# quotation marks, the JIS X 0213 and JIS2004 columns CIDs only they know.
COLUMNS = (('UniJIS-UCS2-HW', 'plain'), ('UniJIS-UTF32', 'any'), ('UniJIS-UCS2', 'any'),
           ('UniJIS-UCS2-HW', 'any'), ('UniJIS2004-UTF32', 'any'), ('UniJISX0213-UTF32', 'any'),
           ('UniJISX02132004-UTF32', 'any'))


def cell_value(field, plain_only=False):
    """The value of a cid2code cell, or None. Of several plain values the last
    is taken (the one the legacy encodings map to); a plain value beside its
    vertical variant ("0041,0041v") gives the plain one; a cell of vertical
    variants only gives its last, unless plain_only."""
    if field in ('*', ''):
        return None
    values = field.split(',')
    plain = [v for v in values if not v.endswith('v')]
    if plain_only and not plain:
        return None
    v = (plain or values)[-1].rstrip('v')
    return int(v, 16)


def cid_value(fields, columns):
    """The value of the first column that has one, or None."""
    for c, kind in columns:
        u = cell_value(fields[c], kind == 'plain')
        if u:
            return u
    return None


def main(src, out):
    rows = {}
    columns = None
    with open(src, encoding='latin-1') as f:
        for line in f:
            if line.startswith('#'):
                continue
            fields = line.rstrip('\n').split('\t')
            if fields[0] == 'CID':
                columns = [(fields.index(name), kind) for name, kind in COLUMNS]
                continue
            rows[int(fields[0])] = cid_value(fields, columns)
    with open(out, 'w', newline='\n') as f:
        for cid in range(max(rows) + 1):
            u = rows.get(cid)
            f.write('%04X\n' % u if u else '0\n')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
