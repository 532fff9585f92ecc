#!/usr/bin/env bash
# Runs browser_test.mjs (or the script named by --script NAME) when Debian's Chromium and Node.js are there (the test
# command, scripts/test.sh, installs them when missing); otherwise says why and
# exits 77, which CTest reports as skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
chromium=${ZARN_CHROMIUM:-/usr/bin/chromium}
if [ ! -x "$chromium" ]; then
  echo "view browser test skipped: no Chromium at $chromium (install Debian's chromium, as scripts/test.sh does)"
  exit 77
fi
if ! command -v node >/dev/null 2>&1; then
  echo "view browser test skipped: no Node.js to drive the browser (install Debian's nodejs)"
  exit 77
fi
script=browser_test.mjs
if [ "${1:-}" = "--script" ]; then
  script=$2
  shift 2
fi
exec node "$here/$script" "$@" --chromium "$chromium"
