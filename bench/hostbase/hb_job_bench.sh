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

dir=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -p "$dir/conf" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/root"
cp -a "$stage/." "$dir/root/"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$dir/conf/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
Listen $dir/cups.sock
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/spool/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
Printcap $dir/printcap
FileDevice Yes
SystemGroup root
EOF
/usr/sbin/cupsd -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
pid=$!
export CUPS_SERVER=127.0.0.1:$port
for _ in $(seq 100); do
    lpstat -r >/dev/null 2>&1 && break
    python3 -c 'import time; time.sleep(0.1)'
done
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
