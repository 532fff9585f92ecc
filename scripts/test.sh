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
browser_packages=()
[ -x /usr/bin/chromium ] || browser_packages+=(chromium)
command -v node >/dev/null 2>&1 || browser_packages+=(nodejs)
if [ ${#browser_packages[@]} -gt 0 ]; then
  echo "test.sh: installing ${browser_packages[*]} for the browser test"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  { $sudo_cmd apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${browser_packages[@]}" >/dev/null; } ||
    echo "test.sh: could not install ${browser_packages[*]}; the browser test will be skipped"
fi

cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
