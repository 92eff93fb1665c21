#!/usr/bin/env bash
# Runs the browser tests: a headless Chromium playing the page of a real fernwild-web host.
#   tests/browser/run.sh FERNWILD_WEB_PROGRAM SCREENSHOT_DIR [FERNWILD_ROOMD_PROGRAM]
# Without the room server's program the tests of playing together are skipped.
# Exits 77 (CTest's skip) only when Chromium or node cannot be had on this machine.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
shots="$2"
roomd="${3:-}"

if ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
  echo "SKIPPED: no chromium on the PATH (scripts/deps installs Debian's chromium)"
  exit 77
fi
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "SKIPPED: no node/npm on the PATH (scripts/deps installs them)"
  exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
  if ! (cd "$here" && npm ci --no-audit --no-fund --loglevel=error); then
    echo "SKIPPED: playwright-core could not be installed from the npm registry"
    exit 77
  fi
fi
mkdir -p "$shots"
cd "$here"
FERNWILD_WEB="$program" FERNWILD_SHOTS="$shots" FERNWILD_ROOMD="$roomd" exec node --experimental-websocket --test \
  --test-concurrency=1 host.test.mjs play.test.mjs keys.test.mjs together.test.mjs
