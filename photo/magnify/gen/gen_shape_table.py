#!/usr/bin/env python3
"""Writes the tripling kernel's shape table: for each of the 512 codes of the
inner 3 x 3 (three octal digits, top row first, 4 = left, 2 = middle,
1 = right position bright) the fill rule and the outer-ring positions that
must be dark for it to hold; rule -1 for a code with no shape.

Usage: gen_shape_table.py OUTPUT
"""
import sys

# Fill rule: the codes of its shapes.
SHAPES = {
    0: "125 126 127 134 135 136 137",
    1: "124 164 324 364 524 564 724 764",
    2: "423 425 427 461 463 465 467",
    3: "421 431 521 531 621 631 721 731",
    4: "034 035 036 037 435 436 437",
    5: "160 360 361 560 561 760 761",
    6: "430 434 530 534 630 634 730 734",
    7: "061 063 065 067 161 163 165 167",
    8: "122 123 132 133 523 532 533",
    9: "224 264 265 624 625 664 665",
    10: "422 426 462 466 522 526 562 566",
    11: "221 225 231 235 321 325 331 335",
    12: "340 341 342 740 741 742 743",
    13: "016 017 216 217 416 417 617",
    14: "043 047 143 147 243 247 343 347",
    15: "610 612 614 616 710 712 714 716",
    16: "244 245 254 644 645 654 655",
    17: "112 113 152 153 512 513 553",
    18: "211 215 251 255 311 315 351 355",
    19: "442 446 452 456 542 546 552 556",
    20: "117",
    21: "447",
    22: "711",
    23: "744",
    24: "735",
    25: "567",
    26: "537",
    27: "765",
}

# Rules that hold only while two outer-ring positions are dark.
RING = {20: (3, 15), 21: (1, 19), 22: (5, 23), 23: (9, 21)}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rules = [-1] * 512
    rings = [0] * 512
    for rule, codes in SHAPES.items():
        for text in codes.split():
            code = int(text, 8)
            if rules[code] != -1:
                sys.exit(f"code {text} has two rules: {rules[code]} and {rule}")
            rules[code] = rule
            for position in RING.get(rule, ()):
                rings[code] |= 1 << position
    listed = sum(1 for r in rules if r != -1)
    if listed != 158:
        sys.exit(f"{listed} codes listed, the shape table has 158")
    with open(sys.argv[1], "w") as out:
        out.write("// Written by gen_shape_table.py: {rule, dark ring positions} by inner code.\n")
        for code in range(512):
            out.write(f"{{{rules[code]}, 0x{rings[code]:07x}u}},\n")


if __name__ == "__main__":
    main()
