#!/usr/bin/env python3
"""Fails for a host-based colour or set 04 model file without a fitting colour type code.

The library's bands of a host-based colour page are colour matched only by
the band callback that type flags with a low byte of 0xFF choose (the other
callback converts colour only for pages drawn into bitmaps), so a host-based
colour model with any other type code would print its library pages blank.
Set 04 models (colour or mono) print colour library pages that only that
callback reads, so their type code must give such flags too.
Usage: check_colour_type.py Printer*.xml
"""
import sys

from model_checks import check_models

# Type codes with bit 15 stand for these flags; other codes are the flags.
MAPPED_FLAGS = {0x8004: 0x7, 0x8005: 0xF, 0x8006: 0x1F, 0x8007: 0x3F, 0x8008: 0xFF, 0x8009: 0x3FF, 0x800A: 0xBFF}


def flag(model, key):
    value = model.get(key, 0)
    return int(value) if isinstance(value, (int, bool)) else 0


def type_flags(code):
    return MAPPED_FLAGS.get(code, 0) if code & 0x8000 else code


def problem(model):
    if not flag(model, "HostbasedPrinter"):
        return None
    code = flag(model, "DriverPageSupportLevel")
    if (flag(model, "S04Printer") or flag(model, "ColorPrinter")) and type_flags(code) & 0xFF != 0xFF:
        return ("host-based colour or set 04 model whose colour type code (DriverPageSupportLevel) does not give "
                "type flags ending in 0xFF")
    return None


def main(paths):
    return check_models(paths, problem)

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
