# A private scheduler for the whole-job scripts, sourced by them: the
# filters read their queue's PPD from it. It listens on a free loopback
# port and a socket in the given folder, keeps everything in that folder,
# and sets cupsd_pid and CUPS_SERVER.
#
#   . bench/private_cupsd.sh; private_cupsd_start DIR

private_cupsd_start() {
    cupsd_dir=$1
    mkdir -p "$cupsd_dir/conf" "$cupsd_dir/spool/tmp" "$cupsd_dir/cache" "$cupsd_dir/state" "$cupsd_dir/log"
    cupsd_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$cupsd_dir/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$cupsd_port
Listen $cupsd_dir/cups.sock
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
CONF
    cat >"$cupsd_dir/conf/cups-files.conf" <<CONF
ServerRoot $cupsd_dir/conf
RequestRoot $cupsd_dir/spool
CacheDir $cupsd_dir/cache
StateDir $cupsd_dir/state
TempDir $cupsd_dir/spool/tmp
ErrorLog $cupsd_dir/log/error_log
AccessLog $cupsd_dir/log/access_log
Printcap $cupsd_dir/printcap
FileDevice Yes
SystemGroup root
CONF
    /usr/sbin/cupsd -f -c "$cupsd_dir/conf/cupsd.conf" -s "$cupsd_dir/conf/cups-files.conf" \
        >"$cupsd_dir/log/cupsd.out" 2>&1 &
    cupsd_pid=$!
    export CUPS_SERVER=127.0.0.1:$cupsd_port
    for _ in $(seq 100); do
        # lpstat -r answers 0 either way: its words tell.
        [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && return 0
        python3 -c 'import time; time.sleep(0.1)'
    done
    echo "the private scheduler did not start: $(cat "$cupsd_dir/log/cupsd.out")" >&2
    return 1
}

# Stops the scheduler private_cupsd_start started, if any.
private_cupsd_stop() {
    if [ -n "${cupsd_pid:-}" ]; then
        kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
        cupsd_pid=
    fi
    return 0
}
