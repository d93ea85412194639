# Timing for the whole-job scripts, sourced by them after they set dir (a
# scratch folder): a command's wall time, CPU time and peak memory, and the
# Ghostscript peer's wall time on the same file where gs is installed.
#
#   . bench/timing.sh; measure OUT COMMAND...; peer_wall DEVICE DPI PDF

# Stops a measured run on any "ERROR:" line (fail) or only on its exit
# status (keep).
errors=fail
peer=-
command -v gs >/dev/null 2>&1 && peer=gs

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
