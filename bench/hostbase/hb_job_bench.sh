#!/bin/sh
# The whole host-based job: the filter run by itself on a PDF for a
# host-based queue at 600 dpi (print mode 4), its records written to a file,
# with wall time and peak memory; beside it Ghostscript's pbmraw (mono) or
# bitcmyk (colour) on the same PDF in the same run, when gs is installed.
#
#   bench/hostbase/hb_job_bench.sh [build dir] MODEL PDF...
#
# The filter reads the queue's PPD from a scheduler: a private one runs for
# the length of the script, on its own port and folder.
set -eu
build=${1:-build/release}
model=$2
shift 2
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppd=$(cd "$build/data/ppd/generated" && pwd)/Printer$model.ppd
[ -x "$filter" ] && [ -f "$ppd" ] || { echo "build $build first (pdftoklxpage vorna_sample_ppds)" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"

dir=$(mktemp -d)
cleanup() {
    private_cupsd_stop
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/root"
cp -a "$stage/." "$dir/root/"
private_cupsd_start "$dir"
lpadmin -p bench -E -v file:///dev/null -P "$ppd"

options="KlxpagePrintingMode=4 KlxpageResolution=2 KlxpageModeMono=1"
colour=$(grep -c '^\*ColorDevice: True' "$ppd" || true)
printf '%-28s %6s %10s %10s %10s %10s\n' document pages "wall s" "pages/s" "peak MB" "gs ratio"
for pdf in "$@"; do
    pages=$(qpdf --show-npages "$pdf")
    out=$dir/job.bin
    times=$dir/times
    VORNA_ROOT=$dir/root ASAN_OPTIONS=detect_leaks=0:detect_odr_violation=0 /usr/bin/time -f '%e %M' -o "$times" \
        bash -c 'exec -a bench "$0" 1 bench job 1 "$1" "$2"' "$filter" "$options" "$pdf" >"$out" 2>"$dir/err" ||
        { cat "$dir/err" >&2; exit 1; }
    read -r wall rss <"$times"
    ratio=-
    if command -v gs >/dev/null 2>&1; then
        device=pbmraw
        [ "$colour" -gt 0 ] && device=bitcmyk
        /usr/bin/time -f '%e' -o "$times" gs -q -dNOPAUSE -dBATCH -dSAFER -r600 -sDEVICE=$device \
            -sOutputFile=/dev/null "$pdf"
        ratio=$(python3 -c "print(f'{$wall / max(float(open('$times').read()), 1e-9):.2f}')")
    fi
    python3 -c "print(f'{\"$(basename "$pdf")\":<28} {$pages:6} {$wall:10.2f} {$pages / max($wall, 1e-9):10.2f} {$rss / 1024:10.1f} {\"$ratio\":>10}')"
done
