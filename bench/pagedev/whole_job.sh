#!/bin/sh
# The whole page-language job at 600 dpi (print mode 3): the filter run by
# itself on the generated text manual and colour document of the whole-job
# tests, its stream written through the relay to a file:// printer, with
# wall time and peak memory; beside it, when gs is installed, Ghostscript's
# pxlcolor device at 600 dpi on the same PDFs in the same run. Then the
# peak memory of a long job against a one-page job of the same document.
#
#   bench/pagedev/whole_job.sh [build dir] [pages]
#
# Needs the release targets pdftoklxpage, Ferlay, Iopex, vorna_sample_ppds
# and pagedev_make_documents. The filter reads the queue's PPD from a
# scheduler: a private one runs for the length of the script.
set -eu
build=${1:-build/release}
pages=${2:-36}
model=183
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppd=$(cd "$build/data/ppd/generated" && pwd)/Printer$model.ppd
make_documents=$build/bench/pagedev/pagedev_make_documents
[ -x "$filter" ] && [ -f "$ppd" ] && [ -x "$make_documents" ] ||
    { echo "build $build first (pdftoklxpage Ferlay Iopex vorna_sample_ppds pagedev_make_documents)" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"
. "$here/../timing.sh"

job_scratch "$make_documents" "$pages"
cp -a "$stage/." "$dir/root/"
private_cupsd_start "$dir"
lpadmin -p bench -E -v file:///dev/null -P "$ppd"

options="KlxpagePrintingMode=3 KlxpageResolution=2"

echo "filter: $filter"
echo "peer: $peer (pxlcolor, 600 dpi)"
echo "the columns: whole run of $pages pages and of 1 page; the $((pages - 1)) more pages' time a page;"
echo "CPU time and peak memory of the $pages pages; memory growth over the 1-page job (target within 10 MB)"
printf '%-8s %8s %8s %8s %8s %8s %8s %8s %8s %10s %8s\n' document "wall s" "1 page s" "ms/page" "cpu s" "peak MB" \
    "+MB" "RSS" "out MB" "gs wall s" "ratio"
for name in manual colour; do
    run_filter /dev/null bench "$options" "$dir/docs/$name-1.pdf"
    wall1=$wall rss1=$rss
    pdf=$dir/docs/$name-$pages.pdf
    run_filter /dev/null bench "$options" "$pdf"
    [ "$printed" -eq "$pages" ] || { echo "$name: $printed of $pages pages printed" >&2; cat "$dir/err" >&2; exit 1; }
    peer_wall pxlcolor 600 "$pdf"
    python3 -c "
grow = ($rss - $rss1) / 1024
print(f'{\"$name\":<8} {$wall:8.2f} {$wall1:8.2f} {max($wall - $wall1, 0) * 1000 / ($pages - 1):8.1f} {$cpu:8.2f}'
      f' {$rss / 1024:8.1f} {grow:8.1f} {\"met\" if grow <= 10 else \"not met\":>8} {$bytes / 1e6:8.2f}'
      f' {\"$gswall\":>10} {\"$ratio\":>8}')"
done
