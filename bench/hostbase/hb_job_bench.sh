#!/bin/sh
# The whole host-based job (print mode 4): the filter run by itself on the
# generated text manual for a mono host-based queue and on the generated
# colour document for a colour one, its records (standard output of a
# filter run by itself) written to a file, with wall time, CPU time and
# peak memory; a 1-page
# job of each for the memory growth of the long one; beside them, when gs
# is installed, Ghostscript's pbmraw (mono) or bitcmyk (colour) on the same
# PDFs at the same resolution in the same run.
#
#   bench/hostbase/hb_job_bench.sh [build dir] [pages] [resolution]
#
# resolution is the queue's KlxpageResolution choice (2: 600 dpi, the
# default; 3: 1200 dpi, which the sample models' PPDs do not offer but the
# filter takes). MONO_MODEL and COLOUR_MODEL choose other sample models.
# Needs the release targets pdftoklxpage, Ferlay, Iopex, CMMRV,
# vorna_sample_ppds and pagedev_make_documents. The filter reads the queue's PPD from a
# scheduler: a private one runs for the length of the script.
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
for name in manual colour; do
    queue=mono device=pbmraw options="KlxpagePrintingMode=4 KlxpageResolution=$resolution KlxpageModeMono=1"
    [ "$name" = colour ] && queue=colour device=bitcmyk options="KlxpagePrintingMode=4 KlxpageResolution=$resolution"
    # The records are the filter's standard output.
    run_filter "$dir/job.bin" "$queue" "$options" "$dir/docs/$name-1.pdf"
    wall1=$wall rss1=$rss
    pdf=$dir/docs/$name-$pages.pdf
    run_filter "$dir/job.bin" "$queue" "$options" "$pdf"
    [ "$printed" -eq "$pages" ] || { echo "$name: $printed of $pages pages printed" >&2; cat "$dir/err" >&2; exit 1; }
    peer_wall "$device" "$dpi" "$pdf"
    python3 -c "
grow = ($rss - $rss1) / 1024
print(f'{\"$name\":<8} {$wall:8.2f} {$wall1:8.2f} {$pages / max($wall, 1e-9):8.2f}'
      f' {max($wall - $wall1, 0) * 1000 / ($pages - 1):8.1f} {$cpu:8.2f}'
      f' {$rss / 1024:8.1f} {grow:8.1f} {\"met\" if grow <= 10 else \"not met\":>8} {$bytes / 1e6:8.2f}'
      f' {\"$gswall\":>10} {\"$ratio\":>8}')"
done
