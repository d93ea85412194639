#!/usr/bin/python3
"""Writes the Adobe-Japan1 CID-to-Unicode file (one line per CID, the Unicode
value in hexadecimal, 0 when the CID has none) from Adobe's cid2code.txt.

usage: gen_cid_to_unicode.py <cid2code.txt> <output>"""
import sys


def cell_value(field):
    """The horizontal value of a cid2code cell (the last one listed, which is the
    one the legacy encodings map to), or None."""
    if field in ('*', ''):
        return None
    values = field.split(',')
    plain = [v for v in values if not v.endswith('v')]
    v = (plain or values)[-1].rstrip('v')
    return int(v, 16)


def main(src, out):
    rows = {}
    column = None
    with open(src, encoding='latin-1') as f:
        for line in f:
            if line.startswith('#'):
                continue
            fields = line.rstrip('\n').split('\t')
            if fields[0] == 'CID':
                column = fields.index('UniJIS-UTF32')
                continue
            rows[int(fields[0])] = cell_value(fields[column])
    with open(out, 'w', newline='\n') as f:
        for cid in range(max(rows) + 1):
            u = rows.get(cid)
            f.write('%04X\n' % u if u else '0\n')


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
