#!/bin/sh
# The interpreter's speed targets on the documentation fixtures (the
# generated text manual and mixed colour document of the whole-job tests),
# release build:
#  1. prescan_bench: pages a second of the output pass into the counting
#     device and the colour-only pre-scan's cost against it;
#  2. the interpreter as one process (prescan_interp_run) on the 36-page
#     and 1-page documents: wall, CPU, peak memory and its growth; beside
#     it, where gs is installed, Ghostscript's nullpage device at 600 dpi on
#     the same 36-page files (median of three runs) and the wall-time ratio;
#  3. the release filter with automatic colour asked (print mode 3, 600
#     dpi, sample model 183) under a private scheduler, its stream to a
#     file:// printer: the same columns. The sample models' pre-scan
#     support level keeps the pre-scan off there; 1 and 2 measure it.
# The whole-job target against Ghostscript's pxlcolor device is
# bench/pagedev/whole_job.sh.
#
#   bench/prescan/speed_pass.sh [build dir] [pages]
#
# Needs the release targets prescan_bench, prescan_interp_run,
# pagedev_make_documents, pdftoklxpage, Ferlay, Iopex and vorna_sample_ppds.
set -eu
build=${1:-build/release}
pages=${2:-36}
model=183
stage=$(cd "$build/stage" && pwd)
filter=$stage/Library/Printers/VORNA/ZavadEduzero/RI2/Filter/pdftoklxpage
ppd=$(cd "$build/data/ppd/generated" && pwd)/Printer$model.ppd
make_documents=$build/bench/pagedev/pagedev_make_documents
prescan_bench=$build/bench/prescan/prescan_bench
interp_run=$build/bench/prescan/prescan_interp_run
for f in "$filter" "$make_documents" "$prescan_bench" "$interp_run"; do
    [ -x "$f" ] || { echo "build $build first: $f is missing" >&2; exit 1; }
done
[ -f "$ppd" ] || { echo "build $build first: $ppd is missing" >&2; exit 1; }

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../private_cupsd.sh"
. "$here/../timing.sh"

job_scratch "$make_documents" "$pages"

echo "== 1. interpreter into the counting device (prescan_bench)"
# The offline job's missing model environment is reported on standard
# error each round; it is kept for a failure only.
"$prescan_bench" --benchmark_filter=Fixture --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    2>"$dir/bench.err" >"$dir/bench.out" || { cat "$dir/bench.err" >&2; exit 1; }
# Without the console's colour codes.
sed 's/\x1b\[[0-9;]*m//g' "$dir/bench.out"

# The interpreter run by itself reports what it lacks of the job's setting
# on standard error; only its exit status counts.
errors=keep

# row NAME WALL WALL1 CPU RSS RSS1 PEERWALL: one line of the tables below.
row() {
    python3 -c "
wall, wall1, cpu, rss, rss1, peer = $2, $3, $4, $5, $6, '$7'
grow = (rss - rss1) / 1024
ratio = f'{wall / max(float(peer), 1e-9):.2f}' if peer != '-' else '-'
print(f'{\"$1\":<16} {wall:8.2f} {wall1:8.2f} {max(wall - wall1, 0) * 1000 / ($pages - 1):8.2f} {cpu:8.2f}'
      f' {rss / 1024:8.1f} {grow:8.1f} {\"met\" if grow <= 10 else \"not met\":>8} {peer:>10} {ratio:>8}')"
}

header() {
    echo "the columns: whole run of $pages pages and of 1 page; the $((pages - 1)) more pages' time a page;"
    echo "CPU time and peak memory of the $pages pages; memory growth over the 1-page run (target within 10 MB);"
    echo "$1"
    printf '%-16s %8s %8s %8s %8s %8s %8s %8s %10s %8s\n' run "wall s" "1 page s" "ms/page" "cpu s" "peak MB" \
        "+MB" "RSS" "$2" "ratio"
}

echo
echo "== 2. interpreter as one process (prescan_interp_run), peer: $peer (nullpage, 600 dpi)"
header "the peer's wall time on the same $pages pages and our wall time over it" "gs wall s"
for name in manual colour; do
    peer_wall nullpage 600 "$dir/docs/$name-$pages.pdf"
    for passes in output both; do
        measure "$dir/out" "$interp_run" "$dir/docs/$name-1.pdf" "$passes"
        wall1=$wall rss1=$rss
        measure "$dir/out" "$interp_run" "$dir/docs/$name-$pages.pdf" "$passes"
        row "$name $passes" "$wall" "$wall1" "$cpu" "$rss" "$rss1" "$gswall"
    done
done

echo
echo "== 3. release filter, print mode 3 at 600 dpi, sample model $model"
cp -a "$stage/." "$dir/root/"
private_cupsd_start "$dir"
lpadmin -p bench -E -v file:///dev/null -P "$ppd"
errors=fail
header "the sample models answer a pre-scan support level that turns the pre-scan off: see 1 and 2 for it" "-"
for name in manual colour; do
    options="KlxpagePrintingMode=3 KlxpageResolution=2 KlxpageColorMode=1 KlxpageAutoDiscrim=1"
    for n in 1 "$pages"; do
        run_filter "$dir/out" bench "$options" "$dir/docs/$name-$n.pdf"
        [ "$n" = 1 ] && wall1=$wall rss1=$rss
    done
    [ "$printed" -eq "$pages" ] || { echo "$name: $printed of $pages pages printed" >&2; exit 1; }
    row "$name" "$wall" "$wall1" "$cpu" "$rss" "$rss1" -
done
