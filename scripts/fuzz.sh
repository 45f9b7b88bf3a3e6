#!/usr/bin/env bash
# Runs libFuzzer targets for a given time each: scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
# (default: every target). New inputs go to a scratch corpus; crash files to BUILD_DIR/fuzz-out.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder configured with -DSTRIKELINE_FUZZ=ON}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(HostCallbacks StoredValues SceneFile SessionScript)
out="$build/fuzz-out"
mkdir -p "$out"
status=0
for t in "${targets[@]}"; do
    work="$out/$t-corpus"
    mkdir -p "$work"
    cp -n fuzz/corpus/"$t"/* "$work"/ 2>/dev/null || true
    echo "== $t for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/sl_fuzz_$t" -max_total_time="$seconds" \
        -dict="fuzz/$t.dict" -artifact_prefix="$out/$t-" -print_final_stats=1 "$work" \
        2>"$out/$t.log"; then
        status=1
        echo "   crash: see $out/$t.log and $out/$t-crash-*"
    fi
    grep -aE "stat::number_of_executed_units|stat::peak_rss_mb" "$out/$t.log" || true
done
exit $status
