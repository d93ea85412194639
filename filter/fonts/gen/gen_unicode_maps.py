#!/usr/bin/python3
"""Writes the range tables of the built-in Unicode output maps. Latin1, ASCII7 and
ZapfDingbats are typed here; Symbol is derived from the Symbol font's AFM codes and
the glyph-name table. Run again, it writes the same bytes.

usage: gen_unicode_maps.py <afm folder> <out.cpp>"""
import os
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_name_to_unicode  # noqa: E402

# (first, last, code bytes); last None for one value.
LATIN1 = [
    (0x0A, None, '0A'), (0x0C, 0x0D, '0C'), (0x20, 0x7E, '20'), (0xA0, None, '20'), (0xA1, 0xAC, 'A1'),
    (0xAE, 0xFF, 'AE'), (0x10C, None, '43'), (0x10D, None, '63'), (0x131, None, '69'), (0x141, None, '4C'),
    (0x142, None, '6C'), (0x152, None, '4F45'), (0x153, None, '6F65'), (0x160, None, '53'), (0x161, None, '73'),
    (0x178, None, '59'), (0x17D, None, '5A'), (0x17E, None, '7A'), (0x2C6, None, '5E'), (0x2DA, None, 'B0'),
    (0x2DC, None, '7E'), (0x2013, None, 'AD'), (0x2014, None, '2D2D'), (0x2018, None, '60'), (0x2019, None, '27'),
    (0x201A, None, '2C'), (0x201C, None, '22'), (0x201D, None, '22'), (0x201E, None, '2C2C'), (0x2022, None, 'B7'),
    (0x2026, None, '2E2E2E'), (0x2039, None, '3C'), (0x203A, None, '3E'), (0x2044, None, '2F'),
    (0x2122, None, '544D'), (0x2212, None, '2D'), (0xF6F9, None, '4C'), (0xF6FA, None, '4F45'),
    (0xF6FC, None, 'B0'), (0xF6FD, None, '53'), (0xF6FE, None, '7E'), (0xF6FF, None, '5A'), (0xF721, None, '21'),
    (0xF724, None, '24'), (0xF726, None, '26'), (0xF730, 0xF739, '30'), (0xF73F, None, '3F'),
    (0xF761, 0xF77A, '41'), (0xF7A1, 0xF7A2, 'A1'), (0xF7BF, None, 'BF'), (0xF7E0, 0xF7F6, 'C0'),
    (0xF7F8, 0xF7FE, 'D8'), (0xF7FF, None, '59'), (0xFB00, None, '6666'), (0xFB01, None, '6669'),
    (0xFB02, None, '666C'), (0xFB03, None, '666669'), (0xFB04, None, '66666C'),
]

ASCII7_LISTED = [
    (0x0A, None, '0A'), (0x0C, 0x0D, '0C'), (0x20, 0x5F, '20'), (0x61, 0x7E, '61'), (0xA6, None, '7C'),
    (0xA9, None, '286329'), (0xAE, None, '285229'), (0xB7, None, '2A'), (0xBC, None, '312F34'),
    (0xBD, None, '312F32'), (0xBE, None, '332F34'), (0xD7, None, '78'), (0xF7, None, '2F'), (0x131, None, '69'),
    (0x141, None, '4C'), (0x152, None, '4F45'), (0x153, None, '6F65'), (0x160, None, '53'), (0x178, None, '59'),
    (0x17D, None, '5A'), (0x2013, None, '2D'), (0x2014, None, '2D2D'), (0x2018, None, '60'), (0x2019, None, '27'),
    (0x201C, None, '22'), (0x201D, None, '22'), (0x2022, None, '2A'), (0x2026, None, '2E2E2E'),
    (0x2122, None, '544D'), (0x2212, None, '2D'), (0xF6F9, None, '4C'), (0xF6FA, None, '4F45'),
    (0xF6FD, None, '53'), (0xF6FE, None, '7E'), (0xF6FF, None, '5A'), (0xF721, None, '21'), (0xF724, None, '24'),
    (0xF726, None, '26'), (0xF730, 0xF739, '30'), (0xF73F, None, '3F'), (0xF761, 0xF77A, '41'),
    (0xFB00, None, '6666'), (0xFB01, None, '6669'), (0xFB02, None, '666C'), (0xFB03, None, '666669'),
    (0xFB04, None, '66666C'),
]
ASCII7_NO_CODE = {0xD0, 0xDE, 0xDF, 0xF0, 0xFE, 0xF7F0, 0xF7F7, 0xF7FE, 0xD7, 0xF7}
ASCII7_PAIRS = {0xD1: '4E', 0xF1: '6E', 0xF7F1: '4E'}

ZAPF = [
    (0x20, None, '20'), (0x2192, None, 'D5'), (0x2194, 0x2195, 'D6'), (0x2460, 0x2469, 'AC'), (0x25A0, None, '6E'),
    (0x25B2, None, '73'), (0x25BC, None, '74'), (0x25C6, None, '75'), (0x25CF, None, '6C'), (0x25D7, None, '77'),
    (0x2605, None, '48'), (0x260E, None, '25'), (0x261B, None, '2A'), (0x261E, None, '2B'), (0x2660, None, 'AB'),
    (0x2663, None, 'A8'), (0x2665, None, 'AA'), (0x2666, None, 'A9'), (0x2701, 0x2704, '21'), (0x2706, 0x2709, '26'),
    (0x270C, 0x2727, '2C'), (0x2729, 0x274B, '49'), (0x274D, None, '6D'), (0x274F, 0x2752, '6F'), (0x2756, None, '76'),
    (0x2758, 0x275E, '78'), (0x2761, 0x2767, 'A1'), (0x2776, 0x2794, 'B6'), (0x2798, 0x27AF, 'D8'),
    (0x27B1, 0x27BE, 'F1'),
]


def ascii7():
    rows = list(ASCII7_LISTED)
    letters = list(range(0xC0, 0xDE)) + list(range(0xE0, 0x100)) + list(range(0xF7E0, 0xF800))
    skip = set()
    for u in letters:
        if u in ASCII7_NO_CODE or u in skip:
            continue
        if u in ASCII7_PAIRS:
            rows.append((u, u + 1, ASCII7_PAIRS[u]))
            skip.add(u + 1)
            continue
        latin = u - 0xF700 if u >= 0xF7E0 else u
        if latin in (0xC6, 0xE6):  # the ligature becomes two letters
            code = '4145' if u != 0xE6 else '6165'
        else:
            base = unicodedata.normalize('NFD', chr(latin))[0]
            if u >= 0xF7E0:
                base = base.upper()
            code = '%02X' % ord(base)
        rows.append((u, None, code))
    return sorted(rows)


def symbol(afm_dir):
    values = dict(gen_name_to_unicode.rows())
    pairs = []
    with open(os.path.join(afm_dir, 'sy.afm'), encoding='latin-1') as f:
        for line in f:
            if not line.startswith('C '):
                continue
            fields = dict(p.strip().split(' ', 1) for p in line.split(';') if p.strip())
            code, name = int(fields['C']), fields['N']
            if 0 <= code < 256 and name in values:
                pairs.append((values[name], code))
    pairs.sort()
    rows = []
    for u, code in pairs:
        if rows and rows[-1][1] == u - 1 and rows[-1][3] == code - (u - rows[-1][0]):
            rows[-1][1] = u
        else:
            rows.append([u, u, None, code])
    return [(a, b if b != a else None, '%02X' % c) for a, b, _, c in rows]


def emit(f, name, rows):
    f.write('const UnicodeMapRange %sUnicodeMapRanges[] = {\n' % name)
    for first, last, code in rows:
        f.write('    {0x%04x, 0x%04x, 0x%s, %d},\n' % (first, last if last is not None else first,
                                                   code.lower(), len(code) // 2))
    f.write('};\nconst int %sUnicodeMapLen = %d;\n\n' % (name, len(rows)))


def main(afm_dir, out):
    with open(out, 'w', newline='\n') as f:
        f.write('// Range tables of the built-in Unicode output maps, generated by\n')
        f.write('// gen/gen_unicode_maps.py; do not edit.\n\n#include "filter/fonts/unicode_map.h"\n\n')
        emit(f, 'latin1', LATIN1)
        emit(f, 'ascii7', ascii7())
        emit(f, 'symbol', symbol(afm_dir))
        emit(f, 'zapfDingbats', ZAPF)


if __name__ == '__main__':
    main(*sys.argv[1:3])
