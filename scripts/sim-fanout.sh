#!/usr/bin/env bash
# Plays one campaign per seed with strikeline-sim, as many at once as GNU parallel runs (one per
# core by default), then merges the reports into one table.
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
rm -f "$out"/seed-*.json
# Each run is its own process with its own temporary store; a failed run fails the whole. The
# levels' navigation meshes are built by the first runs and read by the rest (--nav-cache).
parallel --will-cite "${jobs[@]}" --halt now,fail=1 \
    "$sim" --quiet --seed {} --json "$out/seed-{}.json" --nav-cache "$out/navmeshes" "$@" \
    ::: $(seq "$seeds")
reports=()
for seed in $(seq "$seeds"); do reports+=("$out/seed-$seed.json"); done
"$sim" merge --json "$out/merged.json" "${reports[@]}" | tee "$out/merged.txt"
