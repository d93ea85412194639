#!/usr/bin/python3
"""Writes the 256 gray and 256 RGBX ternary raster operations of the band
painters, the 256 one-bit operations of the mono band spread, and their
code-ordered tables from the operations' names, which spell each operation in
reverse Polish notation (D, P, S push an operand; a, o, x combine the two top
entries; n complements the top one). Run again, it writes the same bytes.

usage: gen_rops.py <rops_generated.cpp> <rop_names.h> <mono rops_generated.cpp>"""
import sys

NAMES = [
    'BLACKNESS', 'DPSoon', 'DPSona', 'PSon', 'SDPona', 'DPon', 'PDSxnon', 'PDSaon',
    'SDPnaa', 'PDSxon', 'DPna', 'PSDnaon', 'SPna', 'PDSnaon', 'PDSonon', 'Pn',
    'PDSona', 'DSon', 'SDPxnon', 'SDPaon', 'DPSxnon', 'DPSaon', 'PSDPSanaxx', 'SSPxDSxaxn',
    'SPxPDxa', 'SDPSanaxn', 'PDSPaox', 'SDPSxaxn', 'PSDPaox', 'DSPDxaxn', 'PDSox', 'PDSoan',
    'DPSnaa', 'SDPxon', 'DSna', 'SPDnaon', 'SPxDSxa', 'PDSPanaxn', 'SDPSaox', 'SDPSxnox',
    'DPSxa', 'PSDPSaoxxn', 'DPSana', 'SSPxPDxaxn', 'SPDSoax', 'PSDnox', 'PSDPxox', 'PSDnoan',
    'PSna', 'SDPnaon', 'SDPSoox', 'Sn', 'SPDSaox', 'SPDSxnox', 'SDPox', 'SDPoan',
    'PSDPoax', 'SPDnox', 'SPDSxox', 'SPDnoan', 'PSx', 'SPDSonox', 'SPDSnaox', 'PSan',
    'PSDnaa', 'DPSxon', 'SDxPDxa', 'SPDSanaxn', 'SDna', 'DPSnaon', 'DSPDaox', 'PSDPxaxn',
    'SDPxa', 'PDSPDaoxxn', 'DPSDoax', 'PDSnox', 'SDPana', 'SSPxDSxoxn', 'PDSPxox', 'PDSnoan',
    'PDna', 'DSPnaon', 'DPSDaox', 'SPDSxaxn', 'DPSonon', 'Dn', 'DPSox', 'DPSoan',
    'PDSPoax', 'DPSnox', 'DPx', 'DPSDonox', 'DPSDxox', 'DPSnoan', 'DPSDnaox', 'DPan',
    'PDSxa', 'DSPDSaoxxn', 'DSPDoax', 'SDPnox', 'SDPSoax', 'DSPnox', 'DSx', 'SDPSonox',
    'DSPDSonoxxn', 'PDSxxn', 'DPSax', 'PSDPSoaxxn', 'SDPax', 'PDSPDoaxxn', 'SDPSnoax', 'PDSxnan',
    'PDSana', 'SSDxPDxaxn', 'SDPSxox', 'SDPnoan', 'DSPDxox', 'DSPnoan', 'SDPSnaox', 'DSan',
    'PDSax', 'DSPDSoaxxn', 'DPSDnoax', 'SDPxnan', 'SPDSnoax', 'DPSxnan', 'SPxDSxo', 'DPSaan',
    'DPSaa', 'SPxDSxon', 'DPSxna', 'SPDSnoaxn', 'SDPxna', 'PDSPnoaxn', 'DSPDSoaxx', 'PDSaxn',
    'DSa', 'SDPSnaoxn', 'DSPnoa', 'DSPDxoxn', 'SDPnoa', 'SDPSxoxn', 'SSDxPDxax', 'PDSanan',
    'PDSxna', 'SDPSnoaxn', 'DPSDPoaxx', 'SPDaxn', 'PSDPSoaxx', 'DPSaxn', 'DPSxx', 'PSDPSonoxx',
    'SDPSonoxn', 'DSxn', 'DPSnax', 'SDPSoaxn', 'SPDnax', 'DSPDoaxn', 'DSPDSaoxx', 'PDSxan',
    'DPa', 'PDSPnaoxn', 'DPSnoa', 'DPSDxoxn', 'PDSPonoxn', 'PDxn', 'DSPnax', 'PDSPoaxn',
    'DPSoa', 'DPSoxn', 'D', 'DPSono', 'SPDSxax', 'DPSDaoxn', 'DSPnao', 'DPno',
    'PDSnoa', 'PDSPxoxn', 'SSPxDSxox', 'SDPanan', 'PSDnax', 'DPSDoaxn', 'DPSDPaoxx', 'SDPxan',
    'PSDPxax', 'DSPDaoxn', 'DPSnao', 'DSno', 'SPDSanax', 'SDxPDxan', 'DPSxo', 'DPSano',
    'PSa', 'SPDSnaoxn', 'SPDSonoxn', 'PSxn', 'SPDnoa', 'SPDSxoxn', 'SDPnax', 'PSDPoaxn',
    'SDPoa', 'SPDoxn', 'DPSDxax', 'SPDSaoxn', 'S', 'SDPono', 'SDPnao', 'SPno',
    'PSDnoa', 'PSDPxoxn', 'PDSnax', 'SPDSoaxn', 'SSPxPDxax', 'DPSanan', 'PSDPSaoxx', 'DPSxan',
    'PDSPxax', 'SDPSaoxn', 'DPSDanax', 'SPxDSxan', 'SPDnao', 'SDno', 'SDPxo', 'SDPano',
    'PDSoa', 'PDSoxn', 'DSPDxax', 'PSDPaoxn', 'SDPSxax', 'PDSPaoxn', 'SDPSanax', 'SPxPDxan',
    'SSPxDSxax', 'DSPDSanaxxn', 'DPSao', 'DPSxno', 'SDPao', 'SDPxno', 'DSo', 'SDPnoo',
    'P', 'PDSono', 'PDSnao', 'PSno', 'PSDnao', 'PDno', 'PDSxo', 'PDSano',
    'PDSao', 'PDSxno', 'DPo', 'DPSnoo', 'PSo', 'PSDnoo', 'DPSoo', 'WHITENESS',
]

# Operations that keep the destination's attribute byte: always, or only
# while one operand holds the colour under which the result is D or NOT D.
KEEP_ALWAYS = {0x55, 0x5A, 0x66, 0x99, 0xA5, 0xAA}
KEEP_WHEN = {
    0x05: ('P', 0), 0x0A: ('P', 0), 0x11: ('S', 0), 0x15: ('S', 0), 0x1D: ('S', 0), 0x22: ('S', 0),
    0x44: ('S', 1), 0x47: ('S', 1), 0x50: ('P', 1), 0x5F: ('P', 1), 0x77: ('S', 1), 0x88: ('S', 1),
    0xA0: ('P', 1), 0xAF: ('P', 1), 0xB8: ('S', 1), 0xBB: ('S', 1), 0xDD: ('S', 0), 0xE2: ('S', 0),
    0xEA: ('S', 0), 0xEE: ('S', 0), 0xF5: ('P', 0), 0xFA: ('P', 0),
}
OPS = {'a': '&', 'o': '|', 'x': '^'}


def evaluate(name, p, s, d, mask):
    """The name's value on the operands, and its C expression."""
    if name == 'BLACKNESS':
        return 0, '0u'
    if name == 'WHITENESS':
        return mask, '~0u'
    stack = []
    for ch in name:
        if ch in 'DPS':
            stack.append(({'D': d, 'P': p, 'S': s}[ch], ch))
        elif ch in OPS:
            (b, be), (a, ae) = stack.pop(), stack.pop()
            value = {'a': a & b, 'o': a | b, 'x': a ^ b}[ch]
            stack.append((value, '(%s %s %s)' % (ae, OPS[ch], be)))
        elif ch == 'n':
            a, ae = stack.pop()
            stack.append((~a & mask, '~' + ae))
        else:
            raise ValueError(name)
    if len(stack) != 1:
        raise ValueError(name)
    value, expr = stack[0]
    if expr.startswith('(') and expr.endswith(')') and expr.count('(') == 1:
        expr = expr[1:-1]
    return value, expr


def main():
    out_cpp, out_names, out_mono = sys.argv[1], sys.argv[2], sys.argv[3]
    assert len(NAMES) == 256 and len(KEEP_ALWAYS) + len(KEEP_WHEN) == 28
    gray, colour, mono = [], [], []
    for code, name in enumerate(NAMES):
        value, expr = evaluate(name, 0xF0, 0xCC, 0xAA, 0xFF)
        assert value == code, (name, hex(value), hex(code))
        body = ('([[maybe_unused]] uint8_t S, [[maybe_unused]] uint8_t P, [[maybe_unused]] uint8_t D)\n{\n'
                '    return static_cast<uint8_t>(%s);\n}\n' % expr)
        gray.append('uint8_t GROP_%s%s' % (name, body))
        mono.append('uint8_t ROP_%s%s' % (name, body))
        if code in KEEP_ALWAYS:
            top = '(D & 0xFF000000u)'
        elif code in KEEP_WHEN:
            operand, white = KEEP_WHEN[code]
            top = '((%s & 0xFFFFFFu) == %s ? (D & 0xFF000000u) : A)' % (operand, '0xFFFFFFu' if white else '0u')
        else:
            top = 'A'
        colour.append('uint32_t ROP_%s([[maybe_unused]] uint32_t S, [[maybe_unused]] uint32_t P, '
                      '[[maybe_unused]] uint32_t D, [[maybe_unused]] uint32_t A)\n{\n'
                      '    return %s | ((%s) & 0xFFFFFFu);\n}\n' % (name, top, expr))
    with open(out_cpp, 'w') as f:
        f.write('// The 256 gray and 256 RGBX raster operations and their tables, written\n'
                '// by render/painters/gen/gen_rops.py: do not edit.\n\n'
                '#include "render/painters/rops.h"\n\n'
                'namespace render::painters {\n\nnamespace {\n\n')
        f.write('\n'.join(gray))
        f.write('\n')
        f.write('\n'.join(colour))
        f.write('\n}  // namespace\n\n')
        f.write('const GrayRop graylogicalFuncTable[256] = {\n')
        f.write(''.join('    GROP_%s,\n' % n for n in NAMES))
        f.write('};\n\nconst ColourRop logicalFuncTable[256] = {\n')
        f.write(''.join('    ROP_%s,\n' % n for n in NAMES))
        f.write('};\n\n}  // namespace render::painters\n')
    with open(out_mono, 'w') as f:
        f.write('// The 256 one-bit raster operations of the mono band spread and their\n'
                '// table, written by render/painters/gen/gen_rops.py: do not edit.\n\n'
                '#include "render/mono/spread_rops.h"\n\n'
                'namespace render::mono {\n\nnamespace {\n\n')
        f.write('\n'.join(mono))
        f.write('\n}  // namespace\n\n')
        f.write('const GrayRop logicalFuncTable[256] = {\n')
        f.write(''.join('    ROP_%s,\n' % n for n in NAMES))
        f.write('};\n\n}  // namespace render::mono\n')
    with open(out_names, 'w') as f:
        f.write('#pragma once\n// The names of the 256 raster operations in code order, written by\n'
                '// render/painters/gen/gen_rops.py: do not edit.\n\n'
                'namespace render::painters {\n\ninline constexpr const char* kRopNames[256] = {\n')
        for i in range(0, 256, 8):
            f.write('    ' + ' '.join('"%s",' % n for n in NAMES[i:i + 8]) + '\n')
        f.write('};\n\n}  // namespace render::painters\n')


if __name__ == '__main__':
    main()
