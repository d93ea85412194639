#!/bin/sh
# The bytes security marks add to a colour page-language job (sample model
# 179, print mode 3, 600 dpi, A4), the filter run by itself with its print
# data on standard output, beside the same picture printed as a page image
# in the same run:
#   - a 200 x 100 point picture stamp (an oval of 1667 x 833 pixels, the
#     stamp's size at 600 dpi), upright and at the stamp's default turn of
#     45 degrees, against a page holding that picture as an image of 200 x
#     100 points (target: at most 2x the image's bytes);
#   - a second-generation text stamp tiled over the page (36 points at 45
#     degrees; target: the page within 2 MB).
# Bytes do not depend on the build type: any build with the targets serves.
#
#   bench/marks/mark_bytes.sh [build dir]
#
# Needs the targets pdftoklxpage, Ferlay, Iopex and vorna_sample_ppds.
set -eu
build=${1:-build/release}
model=179
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppd=$(cd "$build/data/ppd/generated" && pwd)/Printer$model.ppd
[ -x "$filter" ] && [ -f "$ppd" ] ||
    { echo "build $build first (pdftoklxpage Ferlay Iopex vorna_sample_ppds)" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/root"
cp -a "$stage/." "$dir/root/"
marks=$dir/root/Library/Caches/Vorna/RKPrinter/Stampmarks
mkdir -p "$marks"

# The oval as a stamp picture (PNG, clear around it) and on a page (RGB on
# white), and a blank A4 page.
/usr/bin/python3 - "$marks/oval.png" "$dir" <<'PY'
import struct, sys, zlib
png_path, out = sys.argv[1], sys.argv[2]
w, h = 1667, 833
def inside(x, y):
    return ((x - w / 2) / (0.45 * w)) ** 2 + ((y - h / 2) / (0.45 * h)) ** 2 < 1
rgba, rgb = bytearray(), bytearray()
for y in range(h):
    rgba.append(0)
    for x in range(w):
        on = inside(x, y)
        rgba += bytes((200, 30, 30, 255) if on else (0, 0, 0, 0))
        rgb += bytes((200, 30, 30) if on else (255, 255, 255))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
with open(png_path, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rgba))) + chunk(b"IEND", b""))

def pdf(path, content, image=None):
    objs = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /Im1 5 0 R >> >>"
            b" /Contents 4 0 R >>",
            b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream"]
    if image:
        iw, ih, data = image
        data = zlib.compress(data)
        objs.append(b"<< /Type /XObject /Subtype /Image /Width %d /Height %d /ColorSpace /DeviceRGB"
                    b" /BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % (iw, ih, len(data)) +
                    data + b"\nendstream")
    body, offsets = bytearray(b"%PDF-1.4\n"), []
    for n, o in enumerate(objs):
        offsets.append(len(body))
        body += b"%d 0 obj\n" % (n + 1) + o + b"\nendobj\n"
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    body += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    body += b"trailer << /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    with open(path, "wb") as f:
        f.write(body)
pdf(out + "/blank.pdf", b"")
pdf(out + "/picture.pdf", b"q 200 0 0 100 72 592 cm /Im1 Do Q", (w, h, bytes(rgb)))
PY

export PPD="$ppd" DEVICE_URI=tcpipvorna://127.0.0.1/ VORNA_ROOT="$dir/root"
# job_bytes PDF OPTIONS...: the bytes the filter prints for PDF.
job_bytes() {
    pdf=$1
    shift
    "$filter" 1 bench job 1 "KlxpagePrintingMode=3 KlxpageResolution=2 media=A4 $*" "$pdf" \
        >"$dir/job.bin" 2>"$dir/err" || { cat "$dir/err" >&2; exit 1; }
    if grep -q '^ERROR:' "$dir/err"; then cat "$dir/err" >&2; exit 1; fi
    stat -c %s "$dir/job.bin"
}
nibbles() { /usr/bin/python3 -c "import sys; print(''.join('%c%c' % (0x30 | b >> 4, 0x30 | b & 15) for b in sys.argv[1].encode()))" "$1"; }

stamp="KlxpageStampMarkSwitch=1 KlxpageStampType=5 KlxpageStampMarkNo=40
KlxpageStampMarkFile=file://localhost$marks/oval.png KlxpageStampOriginX=72 KlxpageStampOriginY=150
KlxpageStampSizeWidth=200 KlxpageStampSizeHeight=100"
tiles="KlxpageStampMarkSwitch=1 KlxpageStampMarkNo=31 KlxpageStampType=8 KlxpageStampTextFontName=LiberationSans
KlxpageStampTextFontSize=36 KlxpageStampRotateAngle=45 KlxpageStampMarkTextEncoding=134217984
KlxpageStampMarkAlpha=0.5 KlxpageStampStringCount=1 KlxpageStampDrawStringNum1=1
KlxpageStampDrawString1=$(nibbles Vertraulich) KlxpageStampPosition=1 KlxpageStampOriginX=0 KlxpageStampOriginY=0
KlxpageStampSizeWidth=595 KlxpageStampSizeHeight=842"

blank=$(job_bytes "$dir/blank.pdf")
image=$(($(job_bytes "$dir/picture.pdf") - blank))
upright=$(($(job_bytes "$dir/blank.pdf" $stamp KlxpageStampRotateAngle=0) - blank))
turned=$(($(job_bytes "$dir/blank.pdf" $stamp KlxpageStampRotateAngle=45) - blank))
tiled=$(job_bytes "$dir/blank.pdf" $tiles)

ratio() { /usr/bin/python3 -c "print('%.2f' % ($1 / $2))"; }
met() { /usr/bin/python3 -c "print('met' if $1 <= $2 else 'not met')"; }
printf '%-44s %10s %8s %s\n' case bytes ratio target
printf '%-44s %10d %8s %s\n' "page image of the oval, 200 x 100 pt" "$image" 1.00 "(baseline)"
printf '%-44s %10d %8s %s\n' "picture stamp, upright" "$upright" "$(ratio "$upright" "$image")" \
    "<= 2x: $(met "$upright" "2 * $image")"
printf '%-44s %10d %8s %s\n' "picture stamp, turned 45 degrees" "$turned" "$(ratio "$turned" "$image")" \
    "<= 2x: $(met "$turned" "2 * $image")"
printf '%-44s %10d %8s %s\n' "tiled text stamp, whole page" "$tiled" - \
    "<= 2 MB: $(met "$tiled" "2 * 1024 * 1024")"
