#!/usr/bin/env bash
# Plays one campaign per seed as a Slurm job array, then merges the reports in a job of its own
# that runs once every task has ended, however it ended. Slurm does the scheduling; this only
# submits. Each task writes its report (DIR/seed-N.json) and its log (DIR/logs/seed-N.txt); the
# merge writes DIR/merged.json, DIR/merged.txt and its log DIR/logs/merge.txt, names the seeds
# whose run failed or never ended, and exits 1 if there are any.
#
#   scripts/sim-slurm.sh [-n SEEDS] [-j JOBS] [-o DIR] [-s SIM] [-b SBATCH-OPTION]... [-w]
#                        [-- SIM-OPTIONS...]
#
#   -n SEEDS  seeds 1..SEEDS (default 100; at most the cluster's MaxArraySize - 1)
#   -j JOBS   tasks of the array running at once (default: as many as the cluster gives)
#   -o DIR    where the reports and logs go (default sim-runs); on a cluster of many nodes a
#             folder every node sees under the same path
#   -s SIM    the strikeline-sim program (default build/apps/strikeline-sim/strikeline-sim); on
#             many nodes it too must be on a shared folder
#   -b OPT    one more option for both sbatch calls, as one argument (-b --partition=sim
#             -b --time=00:20:00 -b --account=game)
#   -w        wait for the merge, print its log and exit with its status; otherwise print the
#             job ids and exit 0 once both are submitted
#   after --  options for every run (--levels, --policy, --skill, --attempts, --fps ...)
#
# The sbatch, squeue and scancel of the machine are used as they are (SLURM_CONF and the
# SBATCH_* variables apply). Exits 77 when sbatch is not installed.
set -euo pipefail

# Inside the jobs: sbatch runs a copy of this script with one of these first arguments.
if [ "${1:-}" = --task ]; then
    # --task DIR SIM SIM-OPTIONS...: the campaign of this array task's seed.
    out=$2 sim=$3
    shift 3
    seed=${SLURM_ARRAY_TASK_ID:?not an array task}
    status=0
    "$sim" --quiet --seed "$seed" --json "$out/seed-$seed.json" "$@" || status=$?
    # Written last: a task that was killed (time limit, node lost, cancelled) leaves no status,
    # and the merge counts it as failed.
    echo "$status" >"$out/logs/seed-$seed.status"
    exit "$status"
fi
if [ "${1:-}" = --merge ]; then
    # --merge DIR SIM SEEDS: merges the reports there are and names the seeds that failed.
    out=$2 sim=$3 seeds=$4
    status=0
    reports=()
    failed=()
    for seed in $(seq "$seeds"); do
        [ -f "$out/seed-$seed.json" ] && reports+=("$out/seed-$seed.json")
        [ "$(cat "$out/logs/seed-$seed.status" 2>/dev/null)" = 0 ] || failed+=("$seed")
    done
    if [ ${#reports[@]} -gt 0 ]; then
        "$sim" merge --json "$out/merged.json" "${reports[@]}" >"$out/merged.txt" || status=1
        cat "$out/merged.txt"
    else
        echo "sim-slurm: no run left a report" >&2
        status=1
    fi
    if [ ${#failed[@]} -gt 0 ]; then
        echo "sim-slurm: the runs of these seeds failed: ${failed[*]}" >&2
        status=1
    fi
    exit $status
fi

usage="usage: $0 [-n SEEDS] [-j JOBS] [-o DIR] [-s SIM] [-b SBATCH-OPTION]... [-w] [-- SIM-OPTIONS...]"
seeds=100
jobs=
out="sim-runs"
sim=build/apps/strikeline-sim/strikeline-sim
batch=()
wait=0
while getopts "n:j:o:s:b:w" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        o) out=$OPTARG ;;
        s) sim=$OPTARG ;;
        b) batch+=("$OPTARG") ;;
        w) wait=1 ;;
        *) echo "$usage" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

if ! command -v sbatch >/dev/null; then
    echo "sim-slurm: Slurm's sbatch is not installed (scripts/install-deps.sh installs it): skipped" >&2
    exit 77
fi
if ! [[ $seeds =~ ^[1-9][0-9]*$ ]]; then
    echo "sim-slurm: -n wants a number of seeds, not '$seeds'" >&2
    exit 2
fi
if [ -n "$jobs" ] && ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "sim-slurm: -j wants a number of tasks, not '$jobs'" >&2
    exit 2
fi
if [ ! -x "$sim" ] || [ -d "$sim" ]; then
    echo "sim-slurm: no strikeline-sim at $sim (build it, or give -s)" >&2
    exit 2
fi

# The jobs may start on another node and in another folder: every path they get is absolute.
mkdir -p "$out/logs"
out=$(realpath "$out")
sim=$(realpath "$sim")
self=$(realpath "$0")
rm -f "$out"/seed-*.json "$out"/logs/seed-*.txt "$out"/logs/seed-*.status \
    "$out/merged.json" "$out/merged.txt" "$out/logs/merge.txt"

# sbatch reads % in --output as a pattern (%a the task's index); %% is a % of the folder's name.
logs=${out//%/%%}/logs
# Every option and path is one argument to sbatch and, through it, to the script in the job:
# nothing goes through a shell. --parsable prints "id" or "id;cluster".
array=$(sbatch --parsable --job-name=strikeline-sim --cpus-per-task=1 --chdir="$out" \
    --array="1-$seeds${jobs:+%$jobs}" --output="$logs/seed-%a.txt" "${batch[@]}" \
    "$self" --task "$out" "$sim" "$@")
array=${array%%;*}
merge_options=(--job-name=strikeline-sim-merge --cpus-per-task=1 --chdir="$out"
    --dependency="afterany:$array" --output="$logs/merge.txt" "${batch[@]}")
if [ $wait = 0 ]; then
    if ! merge=$(sbatch --parsable "${merge_options[@]}" "$self" --merge "$out" "$sim" "$seeds"); then
        scancel "$array" || true
        echo "sim-slurm: the merge job was refused; the array $array is cancelled" >&2
        exit 1
    fi
    echo "sim-slurm: array job $array (seeds 1-$seeds), merge job ${merge%%;*}: $out/merged.txt when it has run"
    exit 0
fi
# sbatch --wait returns once the merge job has ended, with its exit status.
status=0
sbatch --parsable --wait "${merge_options[@]}" "$self" --merge "$out" "$sim" "$seeds" >/dev/null ||
    status=$?
if [ -f "$out/logs/merge.txt" ]; then
    cat "$out/logs/merge.txt"
else
    # Refused, or lost before it ran: nothing will merge the array, so it stops too.
    scancel "$array" || true
    echo "sim-slurm: the merge job left no log ($out/logs/merge.txt); the array $array is cancelled" >&2
    [ $status = 0 ] && status=1
fi
exit $status
