#!/usr/bin/env bash
# scripts/sim-fanout.sh keeps every option and path one argument (nothing reaches a shell), and
# a run that fails lets the others finish: the reports there are are merged, the failed seeds
# are named and the exit status says so.
#
#   tests/sim/fanout-test.sh FANOUT-SCRIPT STRIKELINE-SIM CONTENT-DIR
#
# Exits 77 when GNU parallel is not installed.
set -uo pipefail
fanout=$(realpath "$1")
sim=$(realpath "$2")
content=$(realpath "$3")
if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
    echo "GNU parallel is not installed: skipped" >&2
    exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/sl fanout XXXXXX")  # a space in every path below
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Folders and the program's path with spaces in them.
mkdir "$work/the sim"
ln -s "$sim" "$work/the sim/strike sim"
bash "$fanout" -n 2 -j 2 -o "$work/out dir" -s "$work/the sim/strike sim" \
    -- --levels 7 --content "$content" >"$work/spaces.txt" 2>&1 ||
    fail "a folder with a space: $(cat "$work/spaces.txt")"
grep -q "^2 runs, levels 7-7" "$work/out dir/merged.txt" || fail "no merge of 2 runs"

# Options that a shell would run stay text: every run refuses them, no command runs.
cd "$work" || fail "no work folder"
for option in 'regular;touch pwned;true' '$(touch pwned)' '`touch pwned`' 'regular | touch pwned'; do
    if bash "$fanout" -n 2 -j 2 -o "$work/shell" -s "$sim" \
        -- --levels 7 --content "$content" --skill "$option" >"$work/shell.txt" 2>&1; then
        fail "the runs of --skill '$option' passed"
    fi
    [ -z "$(find "$work" "$PWD" -name pwned)" ] || fail "--skill '$option' ran a command"
    grep -qF "no skill \"$option\"" "$work/shell.txt" || fail "the skill was not one argument: $(cat "$work/shell.txt")"
done

# A run that fails (seed 2 here) lets the later ones run, even one job at a time.
cat >"$work/flaky sim" <<FLAKY
#!/usr/bin/env bash
for a in "\$@"; do
    [ "\${previous:-}" = --seed ] && [ "\$a" = 2 ] && exit 1
    previous=\$a
done
exec "$sim" "\$@"
FLAKY
chmod +x "$work/flaky sim"
if bash "$fanout" -n 3 -j 1 -o "$work/flaky" -s "$work/flaky sim" \
    -- --levels 7 --content "$content" >"$work/flaky.txt" 2>&1; then
    fail "a failed run was reported as success"
fi
[ -f "$work/flaky/seed-3.json" ] || fail "the run after the failed one did not run"
grep -q "^2 runs, levels 7-7" "$work/flaky/merged.txt" || fail "the 2 reports were not merged"
grep -q "the runs of these seeds failed: 2$" "$work/flaky.txt" || fail "seed 2 not named: $(cat "$work/flaky.txt")"
echo "fan-out arguments and failures: ok"
