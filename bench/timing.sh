# What the whole-job scripts share, sourced after bench/private_cupsd.sh:
# a scratch folder with the generated documents, a command's wall time, CPU
# time and peak memory, the release filter run by itself, and the
# Ghostscript peer's wall time on the same file where gs is installed.
#
#   . bench/private_cupsd.sh; . bench/timing.sh
#   job_scratch MAKE_DOCUMENTS PAGES; measure OUT COMMAND...
#   run_filter OUT QUEUE OPTIONS PDF; peer_wall DEVICE DPI PDF

# Stops a measured run on any "ERROR:" line (fail) or only on its exit
# status (keep).
errors=fail
peer=-
command -v gs >/dev/null 2>&1 && peer=gs

# job_scratch MAKE_DOCUMENTS PAGES: sets dir to a new scratch folder with
# root/ and the generated documents at PAGES pages and at 1 page
# (docs/NAME-N.pdf); the folder and any private scheduler go when the
# script exits.
job_scratch() {
    dir=$(mktemp -d)
    trap 'private_cupsd_stop; rm -rf "$dir"' EXIT
    mkdir -p "$dir/root" "$dir/docs"
    "$1" "$dir/docs" "$2"
    "$1" "$dir/docs" 1
}

# measure OUT COMMAND...: runs COMMAND, standard output into OUT and
# standard error into $dir/err; sets wall, cpu (user and system, s) and rss
# (peak, KB). A failed run stops the script with the command's messages.
measure() {
    measure_out=$1
    shift
    /usr/bin/time -f '%e %U %S %M %x' -o "$dir/times" "$@" >"$measure_out" 2>"$dir/err" || true
    set -- $(tail -n 1 "$dir/times")
    wall=$1 rss=$4
    cpu=$(python3 -c "print($2 + $3)")
    if [ "$5" != 0 ] || { [ "$errors" = fail ] && grep -q '^ERROR:' "$dir/err"; }; then
        cat "$dir/err" >&2
        exit 1
    fi
}

# run_filter OUT QUEUE OPTIONS PDF: the filter ($filter) run by itself for
# QUEUE on PDF under the root $dir/root, its printer file://$dir/job.bin and
# its standard output into OUT. Sets wall, cpu, rss (measure), printed
# (pages) and bytes (of $dir/job.bin).
run_filter() {
    job=$dir/job.bin
    rm -f "$job"
    measure "$1" env DEVICE_URI=file://$job PRINTER=$2 VORNA_ROOT=$dir/root \
        bash -c 'exec -a "$0" "$1" 1 bench job 1 "$2" "$3"' "$2" "$filter" "$3" "$4"
    printed=$(grep -c '^PAGE:' "$dir/err" || true)
    bytes=$(stat -c %s "$job" 2>/dev/null || echo 0)
}

# peer_wall DEVICE DPI PDF: sets gswall to Ghostscript's wall time for PDF
# on DEVICE at DPI, the median of three runs (one run on a shared machine
# can be off by half), and ratio to the last measured wall over it; both
# are "-" without gs.
peer_wall() {
    gswall=-
    ratio=-
    [ "$peer" = gs ] || return 0
    peer_runs=
    for _ in 1 2 3; do
        /usr/bin/time -f '%e' -o "$dir/times" gs -q -dNOPAUSE -dBATCH -dSAFER -r"$2" -sDEVICE="$1" \
            -sOutputFile=/dev/null "$3" >/dev/null
        peer_runs="$peer_runs $(tail -n 1 "$dir/times")"
    done
    gswall=$(echo $peer_runs | tr ' ' '\n' | sort -n | sed -n 2p)
    [ -n "${wall:-}" ] || return 0
    ratio=$(python3 -c "print(f'{$wall / max($gswall, 1e-9):.2f}')")
}
