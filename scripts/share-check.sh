#!/bin/bash
# Proves that a results database on an SMB share keeps every result.
#
#   scripts/share-check.sh [--install] [--kelvra PATH] [DBDIR]
#
# Without DBDIR it makes a share of its own: smbd on the loopback interface with a private
# configuration in a temporary folder, mounted through FUSE with smbnetfs, and stops and
# unmounts all of it on the way out, failure included. --install lets it fetch the Debian
# packages it needs (samba, smbnetfs, fuse3) with apt-get. When the machine has no FUSE, no
# root or no Samba, it says so, prints "skipped" and exits 0.
#
# With DBDIR (a folder on a share that is already mounted) it runs the same checks there.
#
# Its smbd runs in a network namespace of its own (when the machine lets root make one), so
# that no SMB server of the machine is in the way.
#
# The checks: a reader holds "Tests.d" open while an attempt is recorded (the save must wait
# for it, not fail); `kelvra db stress` with 8 workers x 25 attempts; the same with workers
# killed at random moments and, beside it, a loop of register changes (new learners), which
# must all be there afterwards; 10 workers x 2 attempts on the register as it is and again
# after a school year of attempts (--history, 5000 by default, KELVRA_SHARE_HISTORY=N),
# whose times are compared. On its own share a reader parses "Tests.d" straight from the
# server's folder every few milliseconds meanwhile, which must never find it missing or
# unreadable. Figures are printed as "name: value" lines.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
install=0
kelvra=${KELVRA:-}
dbdir=
while [ $# -gt 0 ]; do
    case "$1" in
    --install) install=1 ;;
    --kelvra) kelvra=$2; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) dbdir=$1 ;;
    esac
    shift
done

if [ -z "$kelvra" ]; then
    for candidate in "$here/../build/suite/kelvra" "$here/../build/cli/kelvra" "$(command -v kelvra || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then kelvra=$candidate; break; fi
    done
fi
if [ -z "$kelvra" ] || [ ! -x "$kelvra" ]; then
    echo "share-check: kelvra not found; build it or give --kelvra PATH" >&2
    exit 2
fi

history=${KELVRA_SHARE_HISTORY:-5000}

skip() {
    echo "share-check: $1"
    echo "skipped"
    exit 0
}

work=
serverdir=
last_output=
watching=1
smbd_pid=
mounted=
background=()
cleanup() {
    local status=$?
    if [ "$status" != 0 ] && [ -n "$work" ]; then
        echo "share-check: last lines of the logs of smbd and smbnetfs:" >&2
        tail -n 20 "$work/log/smbd.log" "$work/log/smbnetfs.log" >&2 2>/dev/null || true
    fi
    for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "$mounted" ]; then
        fusermount3 -u "$mounted" 2>/dev/null || fusermount3 -uz "$mounted" 2>/dev/null || true
    fi
    if [ -n "$smbd_pid" ]; then
        kill "$smbd_pid" 2>/dev/null || true
        wait "$smbd_pid" 2>/dev/null || true
    fi
    if [ -n "$work" ]; then rm -rf "$work"; fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

install_packages() {
    local missing=()
    command -v smbd >/dev/null || missing+=(samba)
    command -v smbnetfs >/dev/null || missing+=(smbnetfs)
    command -v fusermount3 >/dev/null || missing+=(fuse3)
    [ ${#missing[@]} -eq 0 ] && return 0
    [ "$install" = 1 ] || return 1
    command -v apt-get >/dev/null || return 1
    echo "share-check: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1 ||
        { apt-get update >/dev/null 2>&1 && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null 2>&1; }
}

# A share of its own gets a network of its own: the script starts again inside a new network
# namespace with only the loopback interface, where port 445 is free whatever the machine runs.
# Packages are fetched before: the new namespace has no way out.
if [ -z "$dbdir" ] && [ -z "${KELVRA_SHARE_NETNS:-}" ] && [ "$(id -u)" = 0 ]; then
    install_packages || true
fi
if [ -z "$dbdir" ] && [ -z "${KELVRA_SHARE_NETNS:-}" ] && [ "$(id -u)" = 0 ] && command -v unshare >/dev/null &&
    command -v ip >/dev/null && unshare --net true 2>/dev/null; then
    args=()
    [ "$install" = 1 ] && args+=(--install)
    exec unshare --net -- env KELVRA_SHARE_NETNS=1 bash "$0" "${args[@]}" --kelvra "$kelvra"
fi
if [ -n "${KELVRA_SHARE_NETNS:-}" ]; then
    ip link set lo up
fi

# Starts smbd on 127.0.0.1 with everything it keeps under $work, and mounts its share.
make_share() {
    [ "$(id -u)" = 0 ] || skip "needs root to start smbd on the SMB port"
    [ -c /dev/fuse ] || skip "this machine has no FUSE (/dev/fuse)"
    install_packages || skip "samba, smbnetfs or fuse3 is missing (run with --install to fetch them)"
    if (exec 3<>/dev/tcp/127.0.0.1/445) 2>/dev/null; then
        skip "another SMB server already listens on 127.0.0.1:445"
    fi
    work=$(mktemp -d /tmp/kelvra-share-check.XXXXXX)
    mkdir -p "$work"/{share,mnt,home/.smb,private,lock,state,cache,pid,log,ncalrpc}
    cat >"$work/smb.conf" <<EOF
[global]
  server role = standalone server
  interfaces = 127.0.0.1
  bind interfaces only = yes
  smb ports = 445
  disable netbios = yes
  server min protocol = SMB2
  private dir = $work/private
  lock directory = $work/lock
  state directory = $work/state
  cache directory = $work/cache
  pid directory = $work/pid
  ncalrpc dir = $work/ncalrpc
  log file = $work/log/smbd.log
  passdb backend = tdbsam:$work/private/passdb.tdb
  load printers = no
  printing = bsd
  printcap name = /dev/null
  disable spoolss = yes
  map to guest = Bad User
[kelvra]
  path = $work/share
  read only = no
  guest ok = yes
  force user = root
EOF
    # smbnetfs reads the client side of Samba's configuration from ~/.smb.
    cp "$work/smb.conf" "$work/home/.smb/smb.conf"
    printf 'auth "guest" ""\nsmb_query_browsers "false"\n' >"$work/home/.smb/smbnetfs.conf"
    chmod 600 "$work/home/.smb/smbnetfs.conf"
    smbd -F -s "$work/smb.conf" </dev/null >"$work/log/smbd.out" 2>&1 &
    smbd_pid=$!
    for _ in $(seq 50); do
        (exec 3<>/dev/tcp/127.0.0.1/445) 2>/dev/null && break
        kill -0 "$smbd_pid" 2>/dev/null || { cat "$work/log/smbd.out" >&2; echo "share-check: smbd did not start" >&2; exit 1; }
        sleep 0.2
    done
    HOME="$work/home" smbnetfs "$work/mnt" -o "config=$work/home/.smb/smbnetfs.conf,log_file=$work/log/smbnetfs.log"
    mounted="$work/mnt"
    local share="$work/mnt/127.0.0.1/kelvra"
    for _ in $(seq 50); do
        [ -d "$share" ] && touch "$share/.probe" 2>/dev/null && rm -f "$share/.probe" && break
        sleep 0.2
    done
    [ -d "$share" ] || { echo "share-check: the share did not mount" >&2; exit 1; }
    dbdir="$share/DB"
    serverdir="$work/share/DB"
    echo "share: smbd on 127.0.0.1${KELVRA_SHARE_NETNS:+ in a network namespace of its own}, mounted through smbnetfs at $share"
}

figure() {  # figure NAME OUTPUT: the value of a "name: value" line
    sed -n "s/^$1: //p" <<<"$2" | head -n 1
}

stress() {  # stress LABEL ARGS...: runs kelvra db stress, prints its figures under LABEL
    local label=$1 output status=0 watch=()
    shift
    [ -n "$serverdir" ] && [ "$watching" = 1 ] && watch=(--watch "$serverdir")
    output=$("$kelvra" db stress "$dbdir" "${watch[@]}" "$@" 2>&1) || status=$?
    for name in history finished missing duplicate_attempts duplicate_numbers damaged_details killed_workers \
        unfinished_left failed_workers seconds attempt_ms_median attempt_ms_p95 attempt_ms_max \
        watch_reads watch_missing watch_unreadable; do
        local value
        value=$(figure "$name" "$output")
        [ -n "$value" ] && echo "${label}_$name: $value"
    done
    last_output=$output
    if [ "$status" != 0 ]; then
        echo "$output" >&2
        echo "share-check: $label lost or damaged attempts" >&2
        exit 1
    fi
}

# A reader of another process holds "Tests.d" for 2 s while an attempt is recorded.
held_reader() {
    "$kelvra" db stress "$dbdir" --workers 1 --attempts 1 >/dev/null
    local ready="$dbdir/../.held-$$"
    rm -f "$ready"
    (exec 3<"$dbdir/Tests.d"; : >"$ready"; sleep 2) &
    local holder=$!
    background+=("$holder")
    while [ ! -e "$ready" ]; do sleep 0.05; done
    local start=$SECONDS
    "$kelvra" db stress "$dbdir" --workers 1 --attempts 1 >/dev/null ||
        { echo "share-check: an attempt could not be saved while another program read Tests.d" >&2; exit 1; }
    echo "held_reader_attempt_seconds: $((SECONDS - start))"
    wait "$holder"
    rm -f "$ready"
}

# Learners added one after another while the stress runs; prints how many it added.
register_loop() {
    local n=0
    while [ -e "$1" ]; do
        n=$((n + 1))
        "$kelvra" db add-learner "$dbdir" "Проверка реестра" "Ученик $$ $n" >/dev/null || { echo "failed" >"$2"; return; }
    done
    echo "$n" >"$2"
}

# The live page's poll of a room of 40 testers on the share, as "kelvra live" makes it (a new
# process each time, beside the start of one that reads nothing).
live_room() {
    mkdir -p "$dbdir/Live"
    local n runs=() start
    for n in $(seq 1 40); do
        printf '{"station":"pc%d","learner":"Ученик %d","group":"9А","caption":"Проверка","attempt":%d,"question":1,"questions":20,"answered":0,"secondsLeft":600,"focusLosses":0,"secondsAway":0,"state":"answering","sequence":1}' \
            "$n" "$n" "$((100000 + n))" >"$dbdir/Live/pc$n-$((100000 + n)).json"
    done
    for n in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$kelvra" live "$dbdir" >/dev/null || { echo "share-check: kelvra live failed" >&2; exit 1; }
        runs+=($(( ($(date +%s%N) - start) / 1000000 )))
    done
    echo "live_refresh_40_process_ms: $(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)"
    runs=()
    for n in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$kelvra" --help >/dev/null
        runs+=($(( ($(date +%s%N) - start) / 1000000 )))
    done
    echo "live_process_start_ms: $(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)"
    rm -rf "$dbdir/Live"
}

if [ -z "$dbdir" ]; then
    make_share
else
    mkdir -p "$dbdir"
    echo "share: $dbdir"
fi

held_reader
live_room
stress plain --workers 8 --attempts 25
running=$(mktemp "${TMPDIR:-/tmp}/kelvra-register.XXXXXX")
added=$(mktemp "${TMPDIR:-/tmp}/kelvra-added.XXXXXX")
register_loop "$running" "$added" &
background+=("$!")
stress killed --workers 8 --attempts 25 --kill 6
rm -f "$running"
wait "${background[-1]}"
count=$(cat "$added")
rm -f "$added"
[ "$count" != failed ] || { echo "share-check: a register change failed" >&2; exit 1; }
present=$("$kelvra" db dump "$dbdir/Users.d" --csv | grep -c "Ученик $$ " || true)
echo "register_changes: $count"
echo "register_changes_present: $present"
[ "$present" = "$count" ] || { echo "share-check: register changes were lost" >&2; exit 1; }
leftovers=$(find "$dbdir" -maxdepth 1 -type f ! -name '*.d' ! -name 'Tables.lock' ! -name 'Tables.changes' | wc -l)
echo "other_files_in_folder: $leftovers"

# A class finishing together on the register as it is, and after a school year more of it;
# timed alone, without the watching reader.
watching=0
stress class --workers 10 --attempts 2
class_median=$(figure attempt_ms_median "$last_output")
class_max=$(figure attempt_ms_max "$last_output")
stress year --workers 10 --attempts 2 --history "$history"
year_median=$(figure attempt_ms_median "$last_output")
year_max=$(figure attempt_ms_max "$last_output")
echo "year_to_class_median_ratio: $(awk -v a="$year_median" -v b="$class_median" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "year_to_class_max_ratio: $(awk -v a="$year_max" -v b="$class_max" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
echo "result: the share keeps every result"
