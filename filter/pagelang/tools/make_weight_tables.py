#!/usr/bin/env python3
# Writes src/image_weight_tables.cpp: the three edge weight tables of the
# image scaler, linear between the anchors at every 16th entry (which keeps
# them monotone), entries 257 to 263 zero.
import pathlib

ANCHORS = {
    "connect_weight_top_left": [20, 24, 31, 41, 57, 73, 89, 107, 124, 144, 161, 179, 218, 242, 249, 253, 256],
    "connect_weight_bottom_right": [0, 3, 7, 15, 41, 78, 96, 112, 132, 149, 167, 183, 199, 215, 225, 232, 236],
    "correct_Curve_weight_expansion": [0, 3, 8, 15, 38, 80, 97, 113, 129, 145, 161, 179, 218, 242, 249, 253, 256],
}


def table(anchors):
    values = []
    for f in range(257):
        i, part = divmod(f, 16)
        if part == 0:
            values.append(anchors[i])
        else:
            a, b = anchors[i], anchors[i + 1]
            values.append(a + ((b - a) * part + 8) // 16)
    return values + [0] * 7


def main():
    out = ["// The edge weight tables of the image scaler, made by tools/make_weight_tables.py.", "",
           '#include "filter/pagelang/image_scaling.h"', "", "namespace klxpage {", ""]
    for name, anchors in ANCHORS.items():
        values = table(anchors)
        out.append(f"const WeightTable {name} = {{")
        for k in range(0, len(values), 12):
            out.append("    " + ", ".join(str(v) for v in values[k:k + 12]) + ",")
        out.append("};")
        out.append("")
    out.append("}  // namespace klxpage")
    target = pathlib.Path(__file__).resolve().parent.parent / "src" / "image_weight_tables.cpp"
    target.write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
