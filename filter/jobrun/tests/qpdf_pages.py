#!/usr/bin/python3
# Prints each page's boxes and rotation as qpdf sees them: qpdf copies the
# pages into a new file, which pushes inherited attributes onto every page,
# and its JSON output is read back. One line per page:
# "media x1 y1 x2 y2 crop x1 y1 x2 y2|none rotate r".
import json
import subprocess
import sys
import tempfile


def main(path):
    with tempfile.TemporaryDirectory() as tmp:
        out = tmp + "/pages.pdf"
        subprocess.run(["qpdf", path, "--pages", ".", "--", out], check=True)
        text = subprocess.run(["qpdf", "--json", "--json-key=qpdf", "--json-key=pages", out],
                              check=True, capture_output=True, text=True).stdout
    doc = json.loads(text)
    objects = doc["qpdf"][1]

    def resolve(v):
        while isinstance(v, str) and v.endswith(" R"):
            v = objects.get("obj:" + v, {}).get("value")
        return v

    def box(v):
        v = resolve(v)
        if not isinstance(v, list) or len(v) < 4:
            return None
        return " ".join("%g" % float(resolve(n)) for n in v[:4])

    for page in doc["pages"]:
        d = resolve(page["object"])
        media = box(d.get("/MediaBox")) or "0 0 612 792"
        crop = box(d.get("/CropBox")) or "none"
        rotate = resolve(d.get("/Rotate", 0))
        print("media %s crop %s rotate %d" % (media, crop, int(rotate)))


if __name__ == "__main__":
    main(sys.argv[1])
