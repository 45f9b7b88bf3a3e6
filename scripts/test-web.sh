#!/usr/bin/env bash
# Runs the browser build's tests: the flow scripts in WebAssembly under node, then the page in
# headless Chromium. Skips (exit 77) with the reason when emscripten is missing or the browser
# build has not been made; CI makes it first (.ci/run).
#
#   scripts/test-web.sh [-B build-dir] [-j jobs]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-web"
jobs=4
while [ $# -gt 0 ]; do
    case "$1" in
        -B) build="$2"; shift 2 ;;
        -j) jobs="$2"; shift 2 ;;
        *) echo "test-web: unknown argument $1" >&2; exit 2 ;;
    esac
done
if ! command -v emcc >/dev/null 2>&1; then
    echo "test-web: skipped: emscripten is not installed (scripts/install-deps.sh installs it)"
    exit 77
fi
if [ ! -f "$build/.complete" ] || [ ! -f "$build/game/CTestTestfile.cmake" ]; then
    echo "test-web: skipped: no finished browser build in $build (make it with scripts/build-web.sh)"
    exit 77
fi
ctest --test-dir "$build/game" -L web --output-on-failure -j"$jobs"
