#!/bin/sh
# The whole page-language job (print mode 3, 600 dpi, sample model 179) on
# documents made the way people's documents are made (make_documents.py:
# embedded TrueType subsets, standard Type 1 fonts, CID fonts, Type 3 bitmap
# fonts at text and display sizes, mixed pages), run by itself under a
# private scheduler with its stream through the relay to a file:// printer.
# For every document: wall time (median of five runs), a page's time
# without the job's fixed cost (from the one-page document beside it),
# output bytes a page, the largest side's bytes against its raster bound,
# and peak memory; beside them, where gs is installed, Ghostscript's
# pxlcolor device at 600 dpi on the same files, and the ratios (targets:
# wall <= 0.67x, bytes <= 1.5x). The one-page jobs' walls are the fixed
# cost (target <= 100 ms) with a page of a few milliseconds.
#
#   bench/realdocs/real_documents.sh [build dir] [pages]
#
# Needs the release targets pdftoklxpage, Ferlay, Iopex and
# vorna_sample_ppds, and python3-fonttools (bootstrap installs it).
set -eu
build=${1:-build/release}
pages=${2:-50}
model=179
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppd=$(cd "$build/data/ppd/generated" && pwd)/Printer$model.ppd
[ -x "$filter" ] && [ -f "$ppd" ] ||
    { echo "build $build first (pdftoklxpage Ferlay Iopex vorna_sample_ppds)" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"
. "$here/../timing.sh"

# The documents need Debian's python3 (python3-fonttools), whatever python3
# comes first on the path.
make_documents() { /usr/bin/python3 "$here/make_documents.py" "$@"; }
job_scratch make_documents "$pages"
cp -a "$stage/." "$dir/root/"
private_cupsd_start "$dir"
lpadmin -p bench -E -v file:///dev/null -P "$ppd" 2>/dev/null

options="KlxpagePrintingMode=3 KlxpageResolution=2"
# As the scheduler starts a filter: with the queue's PPD named.
export PPD="$ppd"
# A4 at 600 dpi in RGB: the raster a side's output may not pass.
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

# Wall times from the clock's nanoseconds: the documents take tens of
# milliseconds, below what time(1) resolves. Each side's command alone is
# timed, the median of five runs; time(1) gives peak memory in a run of
# its own.
now_ms() { echo "$(($(date +%s%N) / 1000))e-3"; }
median() { echo "$@" | tr ' ' '\n' | sort -g | sed -n "$((($# + 1) / 2))p"; }

# filter_median PDF: wall (s) of the filter alone, the median of five
# runs; then one measured run (run_filter) for the other figures (its
# printer file stays in $dir/job.bin).
filter_median() {
    runs=
    for _ in 1 2 3 4 5; do
        start=$(now_ms)
        env DEVICE_URI="file://$dir/job.bin" PRINTER=bench VORNA_ROOT="$dir/root" \
            bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' bench "$filter" "$options" "$1" >/dev/null 2>&1
        runs="$runs $(python3 -c "print(($(now_ms) - $start) / 1000)")"
    done
    run_filter /dev/null bench "$options" "$1"
    wall=$(median $runs)
}

# peer_median PDF: gswall (s, the median of five runs), gsbytes and gsrss;
# all "-" without gs.
peer_median() {
    gswall=- gsbytes=- gsrss=-
    [ "$peer" = gs ] || return 0
    runs=
    for _ in 1 2 3 4 5; do
        start=$(now_ms)
        gs -q -dNOPAUSE -dBATCH -dSAFER -r600 -sDEVICE=pxlcolor -sOutputFile="$dir/peer.pxl" "$1" >/dev/null
        runs="$runs $(python3 -c "print(($(now_ms) - $start) / 1000)")"
    done
    gswall=$(median $runs)
    /usr/bin/time -f '%M' -o "$dir/times" gs -q -dNOPAUSE -dBATCH -dSAFER -r600 -sDEVICE=pxlcolor \
        -sOutputFile="$dir/peer.pxl" "$1" >/dev/null
    gsbytes=$(stat -c %s "$dir/peer.pxl")
    gsrss=$(tail -n 1 "$dir/times")
}

echo "filter: $filter (model $model, print mode 3, 600 dpi)"
echo "peer: $peer (pxlcolor, 600 dpi); $pages-page documents; walls are medians of five runs;"
echo "a page's time is (wall of $pages pages - wall of 1 page) / $((pages - 1)), without the job's fixed cost"
printf '%-9s %6s %6s %5s %6s %6s %7s %7s %5s %7s %7s %5s %9s %5s %5s\n' document "wall s" "gs s" ratio "1pg s" \
    "gs 1pg" "ms/pg" "gs ms" ratio "KB/pg" "gs KB" ratio side/bound MB "gs MB"
for name in office report standard cid tex display mixed; do
    filter_median "$dir/docs/$name-1.pdf"
    wall1=$wall
    peer_median "$dir/docs/$name-1.pdf"
    gswall1=$gswall
    pdf=$dir/docs/$name-$pages.pdf
    filter_median "$pdf"
    [ "$printed" -eq "$pages" ] || { echo "$name: $printed of $pages pages printed" >&2; cat "$dir/err" >&2; exit 1; }
    if grep -q '^DEBUG: page .* left out' "$dir/err"; then
        echo "$name: a side reached its output bound" >&2
        grep '^DEBUG: page .* left out' "$dir/err" >&2
        exit 1
    fi
    largest=$(side_bytes "$dir/job.bin")
    peer_median "$pdf"
    python3 -c "
n = $pages
w, w1, b, gw, gw1, gb, gr = $wall, $wall1, $bytes, '$gswall', '$gswall1', '$gsbytes', '$gsrss'
page = max(w - w1, 0) * 1000 / (n - 1)
peer = gw != '-'
gpage = max(float(gw) - float(gw1), 0) * 1000 / (n - 1) if peer else 0
ratio = lambda a, c: f'{a / c:.2f}' if peer and c > 0 else '-'
print(f'{\"$name\":<9} {w:6.3f} {(float(gw) if peer else 0):6.3f} {ratio(w, float(gw) if peer else 0):>5}'
      f' {w1:6.3f} {(float(gw1) if peer else 0):6.3f}'
      f' {page:7.2f} {gpage:7.2f} {ratio(page, gpage):>5}'
      f' {b / 1024 / n:7.1f} {(int(gb) / 1024 / n if peer else 0):7.1f} {ratio(b, int(gb) if peer else 0):>5}'
      f' {$largest / $bound:9.4f} {$rss / 1024:5.1f} {(int(gr) / 1024 if peer else 0):5.1f}')"
done
