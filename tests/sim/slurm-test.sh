#!/usr/bin/env bash
# scripts/sim-slurm.sh on a one-node Slurm cluster that this test starts by hand (no systemd, root
# or not): its own munge key and socket, its own slurm.conf, state, spool and logs, all in a
# temporary folder, on ports that were free. The merged report of the array equals the GNU
# parallel fan-out's for the same seeds, and a task that fails still gets its seeds merged and
# named. Every daemon and job it started is stopped on the way out, failed or not.
#
#   tests/sim/slurm-test.sh SLURM-SCRIPT FANOUT-SCRIPT STRIKELINE-SIM CONTENT-DIR
#
# Exits 77 when Slurm, munge or GNU parallel is not installed.
set -uo pipefail
slurm_script=$(realpath "$1")
fanout=$(realpath "$2")
sim=$(realpath "$3")
content=$(realpath "$4")

for program in munged slurmctld slurmd sbatch squeue sinfo scancel; do
    if ! PATH=$PATH:/usr/sbin:/sbin command -v $program >/dev/null; then
        echo "Slurm or munge is not installed ($program is missing): skipped" >&2
        exit 77
    fi
done
PATH=$PATH:/usr/sbin:/sbin
if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
    echo "GNU parallel is not installed: skipped" >&2
    exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/sl-slurm-XXXXXX")
conf=$work/slurm/slurm.conf
daemons=()
fail() {
    echo "FAIL: $*" >&2
    for log in "$work"/log/*; do
        [ -f "$log" ] && { echo "--- $log" >&2; tail -n 15 "$log" >&2; }
    done
    exit 1
}
# A command of this cluster, bounded; the test's own environment never names the cluster.
cluster() { timeout 10 env SLURM_CONF="$conf" "$@"; }

# The processes the daemons started (job steps and what they run) carry this cluster's
# SLURM_CONF in their environment, as the daemons do; nothing else on the machine does.
ours() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        if { tr '\0' '\n' <"$environ"; } 2>/dev/null | grep -qxF "SLURM_CONF=$conf"; then
            pid=${environ#/proc/}
            pid=${pid%/environ}
            [[ " ${daemons[*]} " == *" $pid "* ]] || echo "$pid"
        fi
    done
}
# Waits up to a tenth of the first argument in seconds for the given processes to end.
wait_gone() {
    local tenths=$1 pid alive
    shift
    for _ in $(seq "$tenths"); do
        alive=0
        for pid in "$@"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ $alive = 0 ] && return 0
        sleep 0.1
    done
    return 1
}
stop_cluster() {
    local steps=()
    if [ -f "$conf" ]; then
        cluster scancel --full "--user=$(id -un)" 2>/dev/null
        # Jobs still completing end before the daemons that track them.
        for _ in $(seq 50); do
            [ -z "$(cluster squeue --noheader 2>/dev/null)" ] && break
            sleep 0.2
        done
    fi
    mapfile -t steps < <(ours)
    [ ${#steps[@]} -gt 0 ] && kill -9 "${steps[@]}" 2>/dev/null
    [ ${#daemons[@]} -gt 0 ] && kill "${daemons[@]}" 2>/dev/null
    wait_gone 50 "${daemons[@]}" || kill -9 "${daemons[@]}" 2>/dev/null
    mapfile -t -O "${#steps[@]}" steps < <(ours)
    [ ${#steps[@]} -gt 0 ] && kill -9 "${steps[@]}" 2>/dev/null
    wait 2>/dev/null
    wait_gone 50 "${steps[@]}" || echo "warning: processes of the test cluster still running: ${steps[*]}" >&2
    daemons=()
}
trap 'stop_cluster; rm -rf "$work"' EXIT
# A signal stops the test at once (bash would wait for the command in the foreground first):
# long commands run in the background, bounded, and the test waits for them.
child=
exec 3>&2  # the test's own stderr, wherever a command's output goes meanwhile
trap '[ -n "$child" ] && kill "$child" 2>/dev/null; echo "stopped by a signal" >&3; exit 1' INT TERM
bounded() {
    timeout 300 "$@" &
    child=$!
    wait $child
    local status=$?
    child=
    return $status
}

# A TCP port nothing on the machine listens on (state 0A in /proc/net/tcp*), from a range Slurm's
# own defaults and the ephemeral ports stay out of.
free_port() {
    local port hex
    while :; do
        port=$((20000 + RANDOM % 12000))
        hex=$(printf ':%04X ' $port)
        if ! awk '$4 == "0A" { print $2 " " }' /proc/net/tcp /proc/net/tcp6 2>/dev/null |
            grep -qF -- "$hex"; then
            echo $port
            return
        fi
    done
}

start_cluster() {
    local host user ctld_port node_port
    host=$(uname -n)
    host=${host%%.*}
    user=$(id -un)
    rm -rf "$work/munge" "$work/slurm" "$work/log"
    mkdir -p "$work/munge" "$work/slurm/state" "$work/slurm/spool" "$work/log"
    # munged wants its socket's folders searchable by everyone and its key private.
    chmod 711 "$work" "$work/munge"
    head -c 1024 /dev/urandom >"$work/munge/munge.key"
    chmod 600 "$work/munge/munge.key"
    munged --foreground --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
        --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
        >>"$work/log/munged.log" 2>&1 &
    daemons+=($!)

    ctld_port=$(free_port)
    node_port=$(free_port)
    [ "$ctld_port" != "$node_port" ] || node_port=$((ctld_port + 1))
    cat >"$conf" <<CONF
ClusterName=sltest
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$node_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$work/munge/socket
StateSaveLocation=$work/slurm/state
SlurmdSpoolDir=$work/slurm/spool
SlurmctldPidFile=$work/slurm/slurmctld.pid
SlurmdPidFile=$work/slurm/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
MessageTimeout=5
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=sim Nodes=$host Default=YES MaxTime=30 State=UP
CONF
    for _ in $(seq 50); do
        [ -S "$work/munge/socket" ] && break
        sleep 0.1
    done
    [ -S "$work/munge/socket" ] || return 1
    SLURM_CONF=$conf slurmctld -D >>"$work/log/slurmctld.out" 2>&1 &
    daemons+=($!)
    SLURM_CONF=$conf slurmd -D -N "$host" >>"$work/log/slurmd.out" 2>&1 &
    daemons+=($!)
    # Up when the node takes jobs (a port taken meanwhile shows as a daemon that ended).
    for _ in $(seq 60); do
        [ "$(cluster sinfo --noheader --format=%T 2>/dev/null)" = idle ] && return 0
        for pid in "${daemons[@]}"; do kill -0 "$pid" 2>/dev/null || return 1; done
        sleep 0.5
    done
    return 1
}

started=0
for _ in 1 2 3; do
    if start_cluster; then
        started=1
        break
    fi
    stop_cluster
done
[ $started = 1 ] || fail "the one-node cluster did not start"

# The same seeds and options through GNU parallel and through the job array (its folder, with a
# space and a %, reaches the jobs whole).
options=(--levels 6-8 --content "$content")
runs="$work/array %a runs"
bounded bash "$fanout" -n 3 -j 2 -o "$work/fanout" -s "$sim" -- "${options[@]}" \
    >"$work/fanout.txt" 2>&1 || fail "the fan-out failed: $(cat "$work/fanout.txt")"
bounded env SLURM_CONF="$conf" bash "$slurm_script" -n 3 -j 2 -o "$runs" -s "$sim" \
    -b --time=5 -w -- "${options[@]}" >"$work/array.txt" 2>&1 ||
    fail "the job array failed: $(cat "$work/array.txt")"
grep -q "^3 runs, levels 6-8" "$work/array.txt" || fail "no merge of 3 runs: $(cat "$work/array.txt")"
cmp "$work/fanout/merged.json" "$runs/merged.json" ||
    fail "the merged reports differ: $(diff "$work/fanout/merged.txt" "$runs/merged.txt")"
cmp -s "$work/fanout/merged.txt" "$runs/merged.txt" || fail "the merged tables differ"
for seed in 1 2 3; do
    cmp -s "$work/fanout/seed-$seed.json" "$runs/seed-$seed.json" || fail "seed $seed differs"
    [ -f "$runs/logs/seed-$seed.txt" ] || fail "no log of the task of seed $seed"
done

# A task that fails (seed 2, without a report) lets the others run and the merge still runs:
# it merges the 2 reports, names seed 2 and fails.
cat >"$work/flaky sim" <<FLAKY
#!/usr/bin/env bash
for a in "\$@"; do
    if [ "\${previous:-}" = --seed ] && [ "\$a" = 2 ]; then
        echo "seed 2 gives up" >&2
        exit 1
    fi
    previous=\$a
done
exec "$sim" "\$@"
FLAKY
chmod +x "$work/flaky sim"
if bounded env SLURM_CONF="$conf" bash "$slurm_script" -n 3 -j 1 -o "$work/flaky" \
    -s "$work/flaky sim" -b --time=5 -w -- "${options[@]}" >"$work/flaky.txt" 2>&1; then
    fail "a failed task was reported as success: $(cat "$work/flaky.txt")"
fi
[ -f "$work/flaky/seed-3.json" ] || fail "the task after the failed one did not run"
grep -q "^2 runs, levels 6-8" "$work/flaky/merged.txt" || fail "the 2 reports were not merged"
grep -q "the runs of these seeds failed: 2$" "$work/flaky.txt" ||
    fail "seed 2 not named: $(cat "$work/flaky.txt")"
grep -q "seed 2 gives up" "$work/flaky/logs/seed-2.txt" || fail "the failed task's log is not its own"
echo "slurm job array: merged as the fan-out, failures merged and named: ok"
