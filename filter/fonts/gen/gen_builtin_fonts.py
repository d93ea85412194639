#!/usr/bin/python3
"""Writes the width tables of the 14 standard fonts and the named encodings from
Adobe's AFM files (as Debian's enscript package ships them) and python3-fonttools.
Run again, it writes the same bytes.

usage: gen_builtin_fonts.py <afm folder> <widths.cpp> <encodings.cpp>"""
import codecs
import os
import sys

import fontTools.agl as agl
from fontTools.encodings.MacRoman import MacRoman
from fontTools.encodings.StandardEncoding import StandardEncoding

FONTS = [  # table name, AFM file
    ('courierWidthsTab', 'com.afm'), ('courierBoldWidthsTab', 'cob.afm'),
    ('courierBoldObliqueWidthsTab', 'cobo.afm'), ('courierObliqueWidthsTab', 'coo.afm'),
    ('helveticaWidthsTab', 'hv.afm'), ('helveticaBoldWidthsTab', 'hvb.afm'),
    ('helveticaBoldObliqueWidthsTab', 'hvbo.afm'), ('helveticaObliqueWidthsTab', 'hvo.afm'),
    ('symbolWidthsTab', 'sy.afm'), ('timesBoldWidthsTab', 'tib.afm'),
    ('timesBoldItalicWidthsTab', 'tibi.afm'), ('timesItalicWidthsTab', 'tii.afm'),
    ('timesRomanWidthsTab', 'tir.afm'), ('zapfDingbatsWidthsTab', 'zd.afm'),
]
# Helvetica-Bold carries one glyph more than its published metrics.
EXTRA_WIDTHS = {'helveticaBoldWidthsTab': [('dbldaggerumlaut', 556)]}


def read_afm(path):
    """(code, name, width) of every character metric line, and the notice lines."""
    chars, notice = [], []
    with open(path, encoding='latin-1') as f:
        for line in f:
            line = line.rstrip('\r\n')
            if line.startswith('Notice') or line.startswith('Comment Copyright'):
                notice.append(line)
            if not line.startswith('C '):
                continue
            fields = dict(p.strip().split(' ', 1) for p in line.split(';') if p.strip())
            chars.append((int(fields['C']), fields['N'], int(fields['WX'])))
    return chars, notice


# Latin-1 glyphs the list for new fonts names only by uniXXXX.
LATIN1_NAMES = {0xB2: 'twosuperior', 0xB3: 'threesuperior', 0xB9: 'onesuperior'}


def glyph_name(u):
    return LATIN1_NAMES.get(u) or agl.UV2AGL.get(u)


DIGITS = ['zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine']


def expert():
    """The expert encoding of compact font programs (predefined encoding 1)."""
    e = {32: 'space', 33: 'exclamsmall', 34: 'Hungarumlautsmall', 36: 'dollaroldstyle', 37: 'dollarsuperior',
         38: 'ampersandsmall', 39: 'Acutesmall', 40: 'parenleftsuperior', 41: 'parenrightsuperior',
         42: 'twodotenleader', 43: 'onedotenleader', 44: 'comma', 45: 'hyphen', 46: 'period', 47: 'fraction',
         58: 'colon', 59: 'semicolon', 60: 'commasuperior', 61: 'threequartersemdash', 62: 'periodsuperior',
         63: 'questionsmall', 65: 'asuperior', 66: 'bsuperior', 67: 'centsuperior', 68: 'dsuperior',
         69: 'esuperior', 73: 'isuperior', 76: 'lsuperior', 77: 'msuperior', 78: 'nsuperior', 79: 'osuperior',
         82: 'rsuperior', 83: 'ssuperior', 84: 'tsuperior', 86: 'ff', 87: 'fi', 88: 'fl', 89: 'ffi', 90: 'ffl',
         91: 'parenleftinferior', 93: 'parenrightinferior', 94: 'Circumflexsmall', 95: 'hyphensuperior',
         96: 'Gravesmall', 123: 'colonmonetary', 124: 'onefitted', 125: 'rupiah', 126: 'Tildesmall',
         161: 'exclamdownsmall', 162: 'centoldstyle', 163: 'Lslashsmall', 166: 'Scaronsmall', 167: 'Zcaronsmall',
         168: 'Dieresissmall', 169: 'Brevesmall', 170: 'Caronsmall', 172: 'Dotaccentsmall', 175: 'Macronsmall',
         178: 'figuredash', 179: 'hypheninferior', 182: 'Ogoneksmall', 183: 'Ringsmall', 184: 'Cedillasmall',
         188: 'onequarter', 189: 'onehalf', 190: 'threequarters', 191: 'questiondownsmall', 192: 'oneeighth',
         193: 'threeeighths', 194: 'fiveeighths', 195: 'seveneighths', 196: 'onethird', 197: 'twothirds',
         200: 'zerosuperior', 201: 'onesuperior', 202: 'twosuperior', 203: 'threesuperior', 204: 'foursuperior',
         205: 'fivesuperior', 206: 'sixsuperior', 207: 'sevensuperior', 208: 'eightsuperior', 209: 'ninesuperior',
         220: 'centinferior', 221: 'dollarinferior', 222: 'periodinferior', 223: 'commainferior'}
    for i, d in enumerate(DIGITS):
        e[48 + i] = d + 'oldstyle'
        e[210 + i] = d + 'inferior'
    for i in range(26):
        e[97 + i] = chr(65 + i) + 'small'
    for i, n in enumerate('Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex '
                          'Edieresis Igrave Iacute Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde '
                          'Odieresis OE Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn Ydieresis'.split()):
        e[224 + i] = n + 'small'
    return e


def mac_expert():
    """The Mac expert encoding of PDF simple fonts."""
    e = {32: 'space', 33: 'exclamsmall', 34: 'Hungarumlautsmall', 35: 'centoldstyle', 36: 'dollaroldstyle',
         37: 'dollarsuperior', 38: 'ampersandsmall', 39: 'Acutesmall', 40: 'parenleftsuperior',
         41: 'parenrightsuperior', 42: 'twodotenleader', 43: 'onedotenleader', 44: 'comma', 45: 'hyphen',
         46: 'period', 47: 'fraction', 58: 'colon', 59: 'semicolon', 61: 'threequartersemdash',
         63: 'questionsmall', 68: 'Ethsmall', 71: 'onequarter', 72: 'onehalf', 73: 'threequarters',
         74: 'oneeighth', 75: 'threeeighths', 76: 'fiveeighths', 77: 'seveneighths', 78: 'onethird',
         79: 'twothirds', 86: 'ff', 87: 'fi', 88: 'fl', 89: 'ffi', 90: 'ffl', 91: 'parenleftinferior',
         93: 'parenrightinferior', 94: 'Circumflexsmall', 95: 'hypheninferior', 96: 'Gravesmall', 123: 'colonmonetary', 124: 'onefitted',
         125: 'rupiah', 126: 'Tildesmall', 129: 'asuperior', 130: 'centsuperior',
         135: 'Aacutesmall', 136: 'Agravesmall', 137: 'Acircumflexsmall', 138: 'Adieresissmall',
         139: 'Atildesmall', 140: 'Aringsmall', 141: 'Ccedillasmall', 142: 'Eacutesmall', 143: 'Egravesmall',
         144: 'Ecircumflexsmall', 145: 'Edieresissmall', 146: 'Iacutesmall', 147: 'Igravesmall',
         148: 'Icircumflexsmall', 149: 'Idieresissmall', 150: 'Ntildesmall', 151: 'Oacutesmall',
         152: 'Ogravesmall', 153: 'Ocircumflexsmall', 154: 'Odieresissmall', 155: 'Otildesmall',
         156: 'Uacutesmall', 157: 'Ugravesmall', 158: 'Ucircumflexsmall', 159: 'Udieresissmall',
         161: 'eightsuperior', 162: 'fourinferior', 163: 'threeinferior', 164: 'sixinferior',
         165: 'eightinferior', 166: 'seveninferior', 167: 'Scaronsmall', 169: 'centinferior',
         170: 'twoinferior', 172: 'Dieresissmall', 174: 'Caronsmall', 175: 'osuperior', 176: 'fiveinferior',
         178: 'commainferior', 179: 'periodinferior', 180: 'Yacutesmall', 182: 'dollarinferior',
         185: 'Thornsmall', 187: 'nineinferior', 188: 'zeroinferior', 189: 'Zcaronsmall', 190: 'AEsmall',
         191: 'Oslashsmall', 192: 'questiondownsmall', 193: 'oneinferior', 194: 'Lslashsmall',
         201: 'Cedillasmall', 207: 'OEsmall', 208: 'figuredash', 209: 'hyphensuperior', 214: 'exclamdownsmall',
         216: 'Ydieresissmall', 218: 'onesuperior', 219: 'twosuperior', 220: 'threesuperior',
         221: 'foursuperior', 222: 'fivesuperior', 223: 'sixsuperior', 224: 'sevensuperior',
         225: 'ninesuperior', 226: 'zerosuperior', 228: 'esuperior', 229: 'rsuperior', 230: 'tsuperior',
         233: 'isuperior', 234: 'ssuperior', 235: 'dsuperior', 241: 'lsuperior', 242: 'Ogoneksmall',
         243: 'Brevesmall', 244: 'Macronsmall', 245: 'bsuperior', 246: 'nsuperior', 247: 'msuperior',
         248: 'commasuperior', 249: 'periodsuperior', 250: 'Dotaccentsmall', 251: 'Ringsmall'}
    for i, d in enumerate(DIGITS):
        e[48 + i] = d + 'oldstyle'
    for i in range(26):
        e[97 + i] = chr(65 + i) + 'small'
    return e


def encodings(afm_dir):
    standard = [None if n == '.notdef' else n for n in StandardEncoding]
    mac = [None if n == '.notdef' else n for n in MacRoman]
    mac[202] = 'space'
    mac[127] = None
    for c in range(32):
        mac[c] = None
    win = [None] * 256
    for c in range(32, 256):
        try:
            u = codecs.decode(bytes([c]), 'cp1252')
        except UnicodeDecodeError:
            continue
        win[c] = glyph_name(ord(u))
    for c in (127, 129, 141, 143, 144, 157):
        win[c] = 'bullet'
    win[160] = 'space'
    win[173] = 'hyphen'
    win[39] = 'quotesingle'
    win[96] = 'grave'
    win[128] = 'Euro'
    tables = {'standardEncoding': standard, 'winAnsiEncoding': win, 'macRomanEncoding': mac}
    for table, codes in (('macExpertEncoding', mac_expert()), ('expertEncoding', expert())):
        tables[table] = [codes.get(c) for c in range(256)]
    for table, afm in (('symbolEncoding', 'sy.afm'), ('zapfDingbatsEncoding', 'zd.afm')):
        enc = [None] * 256
        for code, name, _ in read_afm(os.path.join(afm_dir, afm))[0]:
            if 0 <= code < 256:
                enc[code] = name
        tables[table] = enc
    return tables


def main(afm_dir, widths_out, enc_out):
    notices = []
    with open(widths_out, 'w', newline='\n') as f:
        body = []
        for table, afm in FONTS:
            chars, notice = read_afm(os.path.join(afm_dir, afm))
            notices.append((afm, notice))
            rows = [(n, w) for _, n, w in chars] + EXTRA_WIDTHS.get(table, [])
            body.append('BuiltinFontWidth %s[] = {\n' % table)
            body += ['    {"%s", %d, nullptr},\n' % (n, w) for n, w in rows]
            body.append('};\nconst int %sSize = %d;\n\n' % (table, len(rows)))
        f.write('// Glyph widths of the 14 standard fonts, generated by gen/gen_builtin_fonts.py\n')
        f.write('// from Adobe\'s font metrics; do not edit. The metrics carry these notices:\n')
        for afm, notice in notices:
            for line in notice:
                f.write('//   %s\n' % line)
        f.write('\n#include "filter/fonts/builtin_font_widths_tables.h"\n\n')
        f.writelines(body)
    with open(enc_out, 'w', newline='\n') as f:
        f.write('// The named encodings (glyph name by code), generated by gen/gen_builtin_fonts.py\n')
        f.write('// from python3-fonttools, CP1252, Adobe\'s font metrics and the\n')
        f.write('// published expert encodings; do not edit.\n')
        f.write('\n#include "filter/fonts/font_encodings.h"\n\n')
        for table, enc in encodings(afm_dir).items():
            f.write('const char* const %s[256] = {\n' % table)
            for c in range(256):
                f.write('    %s,  // %d\n' % ('"%s"' % enc[c] if enc[c] else 'nullptr', c))
            f.write('};\n\n')


if __name__ == '__main__':
    main(*sys.argv[1:4])
