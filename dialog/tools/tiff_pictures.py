"""Pictures for the dialog's resources, drawn pixel by pixel so the build
needs nothing but Python: an uncompressed RGBA TIFF writer and a sampler.
"""

import struct


def tiff(width, height, pixels):
    """A little-endian baseline TIFF of one strip, 8-bit RGBA with unassociated alpha."""
    data = bytes(v for p in pixels for v in p)
    entries = [
        (256, 3, 1, width),  # width
        (257, 3, 1, height),  # length
        (258, 3, 4, None),  # bits per sample: 8, 8, 8, 8 (at the extra offset)
        (259, 3, 1, 1),  # no compression
        (262, 3, 1, 2),  # RGB
        (273, 4, 1, None),  # strip offset
        (277, 3, 1, 4),  # samples per pixel
        (278, 3, 1, height),  # rows per strip
        (279, 4, 1, len(data)),  # strip byte count
        (284, 3, 1, 1),  # chunky
        (338, 3, 1, 2),  # unassociated alpha
    ]
    ifd_offset = 8
    ifd_size = 2 + 12 * len(entries) + 4
    bits_offset = ifd_offset + ifd_size
    strip_offset = bits_offset + 8
    out = bytearray(b"II*\x00" + struct.pack("<I", ifd_offset))
    out += struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_offset
        elif tag == 273:
            value = strip_offset
        if kind == 3 and count == 1:
            out += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            out += struct.pack("<HHII", tag, kind, count, value)
    out += struct.pack("<I", 0)
    out += struct.pack("<4H", 8, 8, 8, 8)
    out += data
    return bytes(out)


def draw(width, height, colour_at):
    return [colour_at(x, y) for y in range(height) for x in range(width)]
