#!/bin/sh
# Hostile documents through the whole filter (release build, 600 dpi) on
# the four roads of the sample models: 179 in print mode 3, 167 in modes 2
# and 4, 186 in mode 2 (model 160, which needs a two-way connection, in
# mode 3 to standard output under a socket:// device it never opens, as a
# backend would take it). Each document is made by
# tests/support/pdf/hostile_documents.py and run by itself with its stream
# to a file:// printer. For every run: wall time, peak memory, pages
# printed and the first "ERROR:" line, if any (targets: every job ends
# within 60 s and 1 GiB, printing or with one "ERROR:" line). A run past
# 120 s is ended and shown as such. Then, for the slowest kinds, the time
# from SIGTERM to the job's exit (target: within 1 s).
#
#   bench/hostile/hostile_documents.sh [build dir]
#
# Needs the release targets pdftoklxpage, vorna_sample_ppds, TessaHB4, TessaPC2m and CMMRV.
set -eu
build=${1:-build/release}
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppds=$(cd "$build/data/ppd/generated" && pwd)
[ -x "$filter" ] && [ -d "$ppds" ] || { echo "build $build first (pdftoklxpage vorna_sample_ppds TessaHB4 TessaPC2m CMMRV)" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
make=$here/../../tests/support/pdf/hostile_documents.py

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp -a "$stage" "$dir/root"
cases="image-huge image-over inline-huge count-huge string-50mb predictor path-million dash-million mesh-huge pages-20000
strokes-333k tj-5m bomb-spaces bomb-ops bomb-image bomb-nested bomb-predictor patterns-2000 pages-10000"
for c in $cases; do
    /usr/bin/python3 "$make" "$c" "$dir/$c.pdf"
done

# uri MODEL: the device the filter is told of.
uri() {
    if [ "$1" = 160 ]; then echo "socket://127.0.0.1:9/?iotype=1"; else echo "file://$dir/job.bin"; fi
}

# start MODEL MODE CASE: the filter in the background as the scheduler
# would start it; sets pid.
start() {
    env PPD="$ppds/Printer$1.ppd" DEVICE_URI="$(uri "$1")" PRINTER=bench VORNA_ROOT="$dir/root" \
        bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' bench "$filter" \
        "KlxpagePrintingMode=$2 KlxpageResolution=2" "$dir/$3.pdf" >/dev/null 2>"$dir/err" &
    pid=$!
}

printf '%-6s %-5s %-14s %9s %10s %7s  %s\n' model mode document wall "peak MB" pages error
for road in "179 3" "167 2" "167 4" "186 2" "160 3"; do
    set -- $road
    model=$1
    mode=$2
        for c in $cases; do
            /usr/bin/time -f '%e %M' -o "$dir/times" timeout -s KILL 120 env PPD="$ppds/Printer$model.ppd" \
                DEVICE_URI="$(uri "$model")" PRINTER=bench VORNA_ROOT="$dir/root" \
                bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' bench "$filter" \
                "KlxpagePrintingMode=$mode KlxpageResolution=2" "$dir/$c.pdf" >/dev/null 2>"$dir/err" || true
            set -- $(tail -n 1 "$dir/times")
            wall=$1
            mb=$(($2 / 1024))
            # Ended at 120 s: its memory is not counted then.
            grep -q 'terminated by signal' "$dir/times" && { wall="$wall (ended)"; mb=-; }
            printf '%-6s %-5s %-14s %9s %10s %7s  %s\n' "$model" "$mode" "$c" "$wall" "$mb" \
                "$(grep -c '^PAGE:' "$dir/err" || true)" "$(grep -m 1 '^ERROR:' "$dir/err" || true)"
        done
done

echo
printf '%-6s %-5s %-14s %s\n' model mode document "SIGTERM to exit (ms)"
for run in "179 3 bomb-spaces" "167 2 bomb-spaces" "167 4 bomb-spaces" "186 2 bomb-spaces" "179 3 string-50mb" \
    "167 2 tj-5m" "167 2 strokes-333k" "186 2 path-million" "167 4 path-million" "167 2 patterns-2000" \
    "167 2 pages-10000" "167 4 pages-10000" "160 3 predictor"; do
    set -- $run
    start "$1" "$2" "$3"
    python3 -c 'import time; time.sleep(1.0)'
    t0=$(date +%s%N)
    kill -TERM "$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    t1=$(date +%s%N)
    printf '%-6s %-5s %-14s %s (exit %s)\n' "$1" "$2" "$3" "$(( (t1 - t0) / 1000000 ))" "$status"
done
