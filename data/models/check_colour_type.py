#!/usr/bin/env python3
"""Fails for a host-based colour model file without a colour type code.

The rendering library selects the colour space only when the type code's
flags ask for it, so a host-based colour model whose DriverPageSupportLevel
is missing or 0 would print every page in the library's default RGBX space.
Usage: check_colour_type.py Printer*.xml
"""
import plistlib
import sys


def flag(model, key):
    value = model.get(key, 0)
    return int(value) if isinstance(value, (int, bool)) else 0


def main(paths):
    bad = []
    for path in paths:
        with open(path, "rb") as file:
            model = plistlib.load(file)
        if flag(model, "HostbasedPrinter") and flag(model, "ColorPrinter") and not flag(model, "DriverPageSupportLevel"):
            bad.append(path)
    for path in bad:
        print(f"{path}: host-based colour model without a colour type code (DriverPageSupportLevel)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
