#!/bin/sh
# The whole host-based job (print mode 4): the filter run by itself on the
# generated text manual for a mono host-based queue and on the generated
# colour document for a colour one, its records (standard output of a
# filter run by itself) written to a file, with wall time, CPU time and
# peak memory; a 1-page
# job of each for the memory growth of the long one; beside them, when gs
# is installed, Ghostscript's pbmraw (mono) or bitcmyk (colour) on the same
# PDFs at the same resolution in the same run. Then the mono queue's own
# road (print mode 2, through TessaHB2) on the manual and on a text
# document (HB_TEXT_PDF; by default a TeX manual of 36 pages that Debian
# ships, where it is installed), started as the scheduler starts it for
# our backend, its records on standard output; the medians of three runs
# beside pbmraw's.
#
#   bench/hostbase/hb_job_bench.sh [build dir] [pages] [resolution]
#
# resolution is the queue's KlxpageResolution choice (2: 600 dpi, the
# default; 3: 1200 dpi, which the sample models' PPDs do not offer but the
# filter takes). MONO_MODEL and COLOUR_MODEL choose other sample models.
# Needs the release targets pdftoklxpage, Ferlay, Iopex, CMMRV,
# vorna_sample_ppds and pagedev_make_documents. The filter reads the queue's PPD from a
# scheduler: a private one runs for the length of the script; the filter
# runs as the scheduler starts it for our backend, its records on standard
# output.
set -eu
build=${1:-build/release}
pages=${2:-30}
resolution=${3:-2}
mono_model=${MONO_MODEL:-170}
colour_model=${COLOUR_MODEL:-167}
dpi=600
[ "$resolution" = 3 ] && dpi=1200
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppds=$(cd "$build/data/ppd/generated" && pwd)
make_documents=$build/bench/pagedev/pagedev_make_documents
cmm=$stage/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/CMMs/CMMRV.framework/CMMRV
[ -x "$filter" ] && [ -f "$ppds/Printer$mono_model.ppd" ] && [ -x "$make_documents" ] && [ -f "$cmm" ] ||
    { echo "build $build first (pdftoklxpage Ferlay Iopex CMMRV vorna_sample_ppds pagedev_make_documents)" >&2
      exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"
. "$here/../timing.sh"

job_scratch "$make_documents" "$pages"
cp -a "$stage/." "$dir/root/"
private_cupsd_start "$dir"
lpadmin -p mono -E -v file:///dev/null -P "$ppds/Printer$mono_model.ppd"
lpadmin -p colour -E -v file:///dev/null -P "$ppds/Printer$colour_model.ppd"

echo "filter: $filter"
echo "models: $mono_model (mono), $colour_model (colour); $dpi dpi; peer: $peer (pbmraw, bitcmyk)"
echo "the columns: whole run of $pages pages and of 1 page; pages a second of the $pages-page run; the"
echo "$((pages - 1)) more pages' time a page; CPU time and peak memory of the $pages pages; memory growth"
echo "over the 1-page job (target within 10 MB); records written; Ghostscript's wall time and the ratio"
printf '%-8s %8s %8s %8s %8s %8s %8s %8s %8s %8s %10s %8s\n' document "wall s" "1 page s" "pages/s" "ms/page" \
    "cpu s" "peak MB" "+MB" "RSS" "out MB" "gs wall s" "ratio"
# run_job OUT QUEUE OPTIONS PDF: the filter as the scheduler starts it for
# our backend (set 01 needs the backend's two-way connection), with the
# queue's PPD named, its records on standard output into OUT; sets what
# measure sets, printed and bytes.
run_job() {
    model=$mono_model
    [ "$2" = colour ] && model=$colour_model
    measure "$1" env DEVICE_URI='tcpipvorna://127.0.0.1:9/?iotype=1' PRINTER=$2 PPD="$ppds/Printer$model.ppd" \
        VORNA_ROOT=$dir/root bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' "$2" "$filter" "$3" "$4"
    printed=$(grep -c '^PAGE:' "$dir/err" || true)
    bytes=$(stat -c %s "$1")
}

for name in manual colour; do
    queue=mono device=pbmraw options="KlxpagePrintingMode=4 KlxpageResolution=$resolution KlxpageModeMono=1"
    [ "$name" = colour ] && queue=colour device=bitcmyk options="KlxpagePrintingMode=4 KlxpageResolution=$resolution"
    run_job "$dir/job.bin" "$queue" "$options" "$dir/docs/$name-1.pdf"
    wall1=$wall rss1=$rss
    pdf=$dir/docs/$name-$pages.pdf
    run_job "$dir/job.bin" "$queue" "$options" "$pdf"
    [ "$printed" -eq "$pages" ] || { echo "$name: $printed of $pages pages printed" >&2; cat "$dir/err" >&2; exit 1; }
    peer_wall "$device" "$dpi" "$pdf"
    python3 -c "
grow = ($rss - $rss1) / 1024
print(f'{\"$name\":<8} {$wall:8.2f} {$wall1:8.2f} {$pages / max($wall, 1e-9):8.2f}'
      f' {max($wall - $wall1, 0) * 1000 / ($pages - 1):8.1f} {$cpu:8.2f}'
      f' {$rss / 1024:8.1f} {grow:8.1f} {\"met\" if grow <= 10 else \"not met\":>8} {$bytes / 1e6:8.2f}'
      f' {\"$gswall\":>10} {\"$ratio\":>8}')"
done

# run_library OUT PDF: the mono queue's filter in print mode 2 as the
# scheduler starts it for our backend (records on standard output), the
# median wall of three runs in wall, the last run's CPU and peak memory.
run_library() {
    runs=
    for _ in 1 2 3; do
        run_job "$1" mono "KlxpagePrintingMode=2 KlxpageResolution=$resolution" "$2"
        runs="$runs $wall"
    done
    wall=$(echo $runs | tr ' ' '\n' | sort -n | sed -n 2p)
}

text_pdf=${HB_TEXT_PDF:-/usr/share/doc/libtasn1-doc/libtasn1.pdf}
echo
echo "print mode 2 on $mono_model (TessaHB2): wall (median of 3), pages, CPU s, peak MB, records MB,"
echo "Ghostscript's pbmraw wall (median of 3) and the ratio"
printf '%-8s %8s %6s %8s %8s %8s %10s %8s\n' document "wall s" pages "cpu s" "peak MB" "out MB" "gs wall s" ratio
for name in manual text; do
    pdf=$dir/docs/manual-$pages.pdf
    if [ "$name" = text ]; then
        [ -f "$text_pdf" ] || { echo "text     (no $text_pdf)"; continue; }
        pdf=$text_pdf
    fi
    run_library "$dir/job.bin" "$pdf"
    peer_wall pbmraw "$dpi" "$pdf"
    printf '%-8s %8.2f %6d %8.2f %8.1f %8.2f %10s %8s\n' "$name" "$wall" "$printed" "$cpu" \
        "$(python3 -c "print($rss / 1024)")" "$(python3 -c "print($bytes / 1e6)")" "$gswall" "$ratio"
done
