#!/usr/bin/env python3
"""Writes the texture effects' four textures, TXTER001.BIN to TXTER004.BIN:
8-bit grey BMP files of softened noise from fixed seeds."""
import random
import struct
import sys
from pathlib import Path

SIZE = 128
SEEDS = (1103, 2207, 3301, 4409)
# Grain of each texture: how many times the noise is softened.
PASSES = (1, 2, 3, 1)


def texture(seed, passes):
    rng = random.Random(seed)
    pixels = [[rng.getrandbits(8) for _ in range(SIZE)] for _ in range(SIZE)]
    for _ in range(passes):
        pixels = [[sum(pixels[(y + dy) % SIZE][(x + dx) % SIZE] for dy in (-1, 0, 1) for dx in (-1, 0, 1)) // 9
                   for x in range(SIZE)] for y in range(SIZE)]
    return bytes(v for row in pixels for v in row)


def bmp(data):
    header_bytes = 14 + 40 + 256 * 4
    file_header = b"BM" + struct.pack("<IHHI", header_bytes + len(data), 0, 0, header_bytes)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    return file_header + info + palette + data


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for number, (seed, passes) in enumerate(zip(SEEDS, PASSES), start=1):
        (out / f"TXTER00{number}.BIN").write_bytes(bmp(texture(seed, passes)))


if __name__ == "__main__":
    main()
