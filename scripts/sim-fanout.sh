#!/usr/bin/env bash
# Plays one campaign per seed with strikeline-sim, as many at once as GNU parallel runs (one per
# core by default), then merges the reports into one table. A run that fails lets the others
# finish; the reports there are are merged, the failed seeds are named, and the exit status is 1.
#
#   scripts/sim-fanout.sh [-n SEEDS] [-j JOBS] [-o DIR] [-s SIM] [-- SIM-OPTIONS...]
#
#   -n SEEDS  seeds 1..SEEDS (default 100)
#   -j JOBS   campaigns at once (default: parallel's own, one per core)
#   -o DIR    where the reports go: DIR/seed-N.json, DIR/merged.json, DIR/merged.txt
#             (default sim-runs)
#   -s SIM    the strikeline-sim program (default build/apps/strikeline-sim/strikeline-sim)
#   after --  options for every run (--levels, --policy, --skill, --attempts, --fps ...)
#
# Exits 77 when GNU parallel is not installed (scripts/install-deps.sh installs it).
set -euo pipefail

seeds=100
jobs=()
out=sim-runs
sim=build/apps/strikeline-sim/strikeline-sim
while getopts "n:j:o:s:" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        j) jobs=(-j "$OPTARG") ;;
        o) out=$OPTARG ;;
        s) sim=$OPTARG ;;
        *) echo "usage: $0 [-n SEEDS] [-j JOBS] [-o DIR] [-s SIM] [-- SIM-OPTIONS...]" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ "${1:-}" = "--" ] && shift

if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
    echo "sim-fanout: GNU parallel is not installed (scripts/install-deps.sh installs it): skipped" >&2
    exit 77
fi
if ! [[ $seeds =~ ^[1-9][0-9]*$ ]]; then
    echo "sim-fanout: -n wants a number of seeds, not '$seeds'" >&2
    exit 2
fi
if [ ! -x "$sim" ]; then
    echo "sim-fanout: no strikeline-sim at $sim (build it, or give -s)" >&2
    exit 2
fi

mkdir -p "$out"
rm -f "$out"/seed-*.json "$out/joblog"
# Each run is its own process with its own store in memory. A run that fails does not stop the
# others. The runs read the levels' navigation meshes that the build baked (a level changed
# since is built by the first runs and kept there for the rest). -q passes every option and
# path to the program as one argument each, never through a shell.
status=0
parallel --will-cite -q "${jobs[@]}" --joblog "$out/joblog" \
    "$sim" --quiet --seed {} --json "$out/seed-{}.json" "$@" \
    ::: $(seq "$seeds") || status=1
# The joblog's columns: Seq Host Starttime JobRuntime Send Receive Exitval Signal Command; the
# jobs' sequence numbers are their seeds.
failed=$(awk -F'\t' 'NR > 1 && ($7 != 0 || $8 != 0) { print $1 }' "$out/joblog" | sort -n | tr '\n' ' ')
reports=()
for seed in $(seq "$seeds"); do
    [ -f "$out/seed-$seed.json" ] && reports+=("$out/seed-$seed.json")
done
if [ ${#reports[@]} -gt 0 ]; then
    "$sim" merge --json "$out/merged.json" "${reports[@]}" | tee "$out/merged.txt" || status=1
else
    echo "sim-fanout: no run left a report" >&2
    status=1
fi
if [ -n "$failed" ]; then
    echo "sim-fanout: the runs of these seeds failed: ${failed% }" >&2
    status=1
fi
exit $status
