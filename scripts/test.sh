#!/usr/bin/env bash
# Sets up, builds and runs the whole suite; exits non-zero on any failure.
# Usage: scripts/test.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/scripts/setup.sh" "$build" "$@"

# The view's browser test drives Debian's Chromium from Node.js. Where they
# cannot be installed the test is skipped and says why; the rest still runs.
. "$root/scripts/packages.sh"
install_missing test.sh chromium nodejs ||
  echo "test.sh: could not install chromium and nodejs; the browser test will be skipped"
# The view's remote-access test builds a pair of network namespaces with ip(8).
install_missing test.sh iproute2 ||
  echo "test.sh: could not install iproute2; the view's remote-access test will be skipped"

cd "$build"
# Twice as many tests as cores at a time: most of a test's time is spent
# waiting on the loopback link, the simulator and timers, not computing (tests
# that measure CPU time run alone).
ctest --output-on-failure -j "$(($(nproc) * 2))" --timeout 600
