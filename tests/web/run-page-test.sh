#!/usr/bin/env bash
# Runs page-test.mjs with its one npm package (puppeteer-core, which brings no browser: the
# test drives Debian's chromium), installed here from the lock file when missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
fi
mkdir -p "$2"
exec node "$here/page-test.mjs" "$1" "$2"
