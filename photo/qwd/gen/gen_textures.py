#!/usr/bin/env python3
"""Writes the texture effects' four textures, TXTER001.BIN to TXTER004.BIN:
8-bit grey BMP files of softened noise from fixed seeds."""
import random
import struct
import sys
from pathlib import Path

# The texture set's three are 128 x 128, the single texture 256 x 256.
SIZES = (128, 128, 128, 256)
SEEDS = (1103, 2207, 3301, 4409)
# Grain of each texture: how many times the noise is softened.
PASSES = (1, 2, 3, 1)


def texture(size, seed, passes):
    rng = random.Random(seed)
    pixels = [[rng.getrandbits(8) for _ in range(size)] for _ in range(size)]
    for _ in range(passes):
        pixels = [[sum(pixels[(y + dy) % size][(x + dx) % size] for dy in (-1, 0, 1) for dx in (-1, 0, 1)) // 9
                   for x in range(size)] for y in range(size)]
    return bytes(v for row in pixels for v in row)


def bmp(size, data):
    header_bytes = 14 + 40 + 256 * 4
    file_header = b"BM" + struct.pack("<IHHI", header_bytes + len(data), 0, 0, header_bytes)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    return file_header + info + palette + data


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for number, (size, seed, passes) in enumerate(zip(SIZES, SEEDS, PASSES), start=1):
        (out / f"TXTER00{number}.BIN").write_bytes(bmp(size, texture(size, seed, passes)))


if __name__ == "__main__":
    main()
