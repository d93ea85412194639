#!/bin/sh
# Whole jobs on documents made the way people's documents are made
# (make_documents.py and people_documents.py: office and word-processor
# reports with many fonts, TeX papers with Type 1, Type 1C and Type 3 fonts
# and text that clips, generated manuals, photographs, CID fonts, display
# type, mixed pages), each run by itself as the scheduler runs a filter
# (CUPS arguments, DEVICE_URI and PPD set, the print data on standard
# output), on five roads:
#
#   179/3  page language (KLX/Page), sample model 179, print mode 3
#   167/2  host-based colour through TessaHB4, sample model 167, mode 2
#   170/2  host-based mono through TessaHB2, sample model 170, mode 2
#   186/2  mono p-code through TessaPC2m, sample model 186, mode 2
#   179/4  the bitmap road, sample model 179, print mode 4
#
# all at 600 dpi, each model a queue of a private scheduler. For every document and road: wall time of the whole
# process (the median of three runs) at PAGES pages and at 1 page, a page's
# time without the job's fixed cost ((wall - 1-page wall) / (PAGES - 1)),
# bytes of print data a page and peak memory; beside them, where gs is
# installed, Ghostscript on the same file at 600 dpi with the device of the
# road (pxlcolor, bitcmyk, pbmraw) in the same run, and the ratios. Targets:
# page language wall <= 0.67x and bytes <= 1.5x; the host-based and p-code
# roads wall <= 1.0x; a one-page job <= 100 ms; memory flat with pages.
# The page-language road also checks that no side reached its output bound.
#
#   bench/realdocs/real_documents.sh [build dir] [pages]
#
# DOCUMENTS and ROADS (space-separated, as above) choose fewer. Needs the
# release targets pdftoklxpage, Ferlay, Iopex, CMMRV, TessaHB4, TessaHB2,
# TessaPC2m and vorna_sample_ppds, python3-fonttools and cjpeg (bootstrap
# installs both).
set -eu
build=${1:-build/release}
pages=${2:-20}
documents=${DOCUMENTS:-office report standard cid tex display mixed word texpaper texclip manual photos}
roads=${ROADS:-179/3 167/2 170/2 186/2 179/4}
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppds=$(cd "$build/data/ppd/generated" && pwd)
[ -x "$filter" ] && [ -f "$ppds/Printer179.ppd" ] ||
    { echo "build $build first (pdftoklxpage Ferlay Iopex CMMRV TessaHB4 TessaHB2 TessaPC2m vorna_sample_ppds)" >&2
      exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"
. "$here/../timing.sh"

# The documents need Debian's python3 (python3-fonttools), whatever python3
# comes first on the path.
make_documents() { /usr/bin/python3 "$here/make_documents.py" "$@" $documents; }
job_scratch make_documents "$pages"
cp -a "$stage/." "$dir/root/"
# A queue of each model on a private scheduler, which the filter asks about
# its queue as under a real one.
private_cupsd_start "$dir"
# device_of MODEL: the job's device. The host-based mono model talks both
# ways: a socket printer, which no one answers here (the filter asks it for
# its status before the job and hands the job to the backend).
device_of() { if [ "$1" = 170 ]; then echo socket://127.0.0.1:9; else echo file:///dev/null; fi; }
for road in $roads; do
    lpstat -p "bench${road%/*}" >/dev/null 2>&1 ||
        lpadmin -p "bench${road%/*}" -E -v file:///dev/null -P "$ppds/Printer${road%/*}.ppd" 2>/dev/null
done

# A4 at 600 dpi in RGB: the raster a page-language side may not pass.
bound=$((4960 * 7016 * 3))

# side_bytes FILE: the bytes of the largest side of a page-language stream
# (sides end with a form feed between commands).
side_bytes() {
    /usr/bin/python3 - "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
i, start, largest = 0, 0, 0
while i < len(data):
    if data[i] == 0x1D:
        j = i + 1
        while j < len(data) and not 0x41 <= data[j] <= 0x5A:
            j += 1
        head = data[i + 1:j + 1]
        block = int(head.split(b";")[0]) if b"{" in head else 0
        i = j + 1 + block
    elif data[i] == 0x0C:
        largest = max(largest, i + 1 - start)
        i += 1
        start = i
    else:
        i += 1
print(max(largest, len(data) - start))
PY
}

now_ns() { date +%s%N; }
median() { echo "$@" | tr ' ' '\n' | sort -g | sed -n "$((($# + 1) / 2))p"; }

# filter_run MODEL OPTIONS PDF: the filter as the scheduler starts it, its
# print data into $dir/job.bin; wall (s, the median of three runs), then one
# run under time(1) for rss (KB), printed (pages) and bytes.
filter_run() {
    runs=
    for _ in 1 2 3; do
        start=$(now_ns)
        env DEVICE_URI="$(device_of "$1")" PRINTER="bench$1" PPD="$ppds/Printer$1.ppd" VORNA_ROOT="$dir/root" \
            bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' bench "$filter" "$2" "$3" >"$dir/job.bin" 2>"$dir/err"
        runs="$runs $(( ($(now_ns) - start) / 1000 ))"
    done
    median_wall=$(python3 -c "print($(median $runs) / 1e6)")
    measure "$dir/job.bin" env DEVICE_URI="$(device_of "$1")" PRINTER="bench$1" PPD="$ppds/Printer$1.ppd" \
        VORNA_ROOT="$dir/root" bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' bench "$filter" "$2" "$3"
    printed=$(grep -c '^PAGE:' "$dir/err" || true)
    bytes=$(stat -c %s "$dir/job.bin")
    wall=$median_wall
}

# peer_run DEVICE PDF: gswall (s, the median of three runs), gsbytes and
# gsrss (KB); all "-" without gs.
peer_run() {
    gswall=- gsbytes=- gsrss=-
    [ "$peer" = gs ] || return 0
    runs=
    for _ in 1 2 3; do
        start=$(now_ns)
        gs -q -dNOPAUSE -dBATCH -dSAFER -r600 -sDEVICE="$1" -sOutputFile="$dir/peer.out" "$2" >/dev/null
        runs="$runs $(( ($(now_ns) - start) / 1000 ))"
    done
    gswall=$(python3 -c "print($(median $runs) / 1e6)")
    /usr/bin/time -f '%M' -o "$dir/times" gs -q -dNOPAUSE -dBATCH -dSAFER -r600 -sDEVICE="$1" \
        -sOutputFile="$dir/peer.out" "$2" >/dev/null
    gsbytes=$(stat -c %s "$dir/peer.out")
    gsrss=$(tail -n 1 "$dir/times")
}

echo "filter: $filter; peer: $peer; $pages-page documents and 1-page ones, 600 dpi; walls: medians of three"
echo "runs of the whole process; a page: (wall - 1-page wall) / $((pages - 1)); MB: peak memory ($pages pages)"
printf '%-6s %-9s %7s %7s %5s %6s %6s %6s %6s %5s %8s %8s %5s %6s %6s %6s\n' road document "wall s" "gs s" ratio \
    "1pg ms" "gs 1pg" "ms/pg" "gs ms" ratio "KB/pg" "gs KB/pg" ratio "MB" "1pg MB" "gs MB"
for road in $roads; do
    model=${road%/*} mode=${road#*/}
    options="KlxpagePrintingMode=$mode KlxpageResolution=2"
    case $road in
        179/*) device=pxlcolor ;;
        167/*) device=bitcmyk ;;
        *) device=pbmraw ;;
    esac
    for name in $documents; do
        filter_run "$model" "$options" "$dir/docs/$name-1.pdf"
        wall1=$wall rss1=$rss
        peer_run "$device" "$dir/docs/$name-1.pdf"
        gswall1=$gswall
        pdf=$dir/docs/$name-$pages.pdf
        filter_run "$model" "$options" "$pdf"
        [ "$printed" -eq "$pages" ] || { echo "$road $name: $printed of $pages pages printed" >&2; cat "$dir/err" >&2; exit 1; }
        if [ "$road" = 179/3 ]; then
            if grep -q '^DEBUG: page .* left out' "$dir/err"; then
                echo "$name: a side reached its output bound" >&2
                exit 1
            fi
            largest=$(side_bytes "$dir/job.bin")
            [ "$largest" -lt "$bound" ] || { echo "$name: a side of $largest bytes" >&2; exit 1; }
        fi
        peer_run "$device" "$pdf"
        python3 -c "
n = $pages
w, w1, b, gw, gw1, gb, gr = $wall, $wall1, $bytes, '$gswall', '$gswall1', '$gsbytes', '$gsrss'
peer = gw != '-'
page = max(w - w1, 0) * 1000 / (n - 1)
gpage = max(float(gw) - float(gw1), 0) * 1000 / (n - 1) if peer else 0
ratio = lambda a, c: f'{a / c:.2f}' if peer and c > 0 else '-'
print(f'{\"$road\":<6} {\"$name\":<9} {w:7.3f} {(float(gw) if peer else 0):7.3f} {ratio(w, float(gw) if peer else 0):>5}'
      f' {w1 * 1000:6.0f} {(float(gw1) * 1000 if peer else 0):6.0f} {page:6.1f} {gpage:6.1f} {ratio(page, gpage):>5}'
      f' {b / 1024 / n:8.1f} {(int(gb) / 1024 / n if peer else 0):8.1f} {ratio(b, int(gb) if peer else 0):>5}'
      f' {$rss / 1024:6.1f} {$rss1 / 1024:6.1f} {(int(gr) / 1024 if peer else 0):6.1f}')"
    done
done
