#!/usr/bin/env bash
# The main job: set up and build what it runs, start the controller simulator on loopback,
# run the quick-start application against it, stop the simulator.
# Usage: scripts/quickstart.sh [build-dir]
#        scripts/quickstart.sh --view [build-dir]   the live browser view instead (scripts/view.sh)
#        scripts/quickstart.sh --view --pendant [build-dir]   the view as a teach pendant, no demo
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--view" ]; then
  shift
  exec bash "$root/scripts/view.sh" "$@"
fi
build=${1:-"$root/build"}
# Only what runs here: the library, the simulator and the example (the test
# command, scripts/test.sh, builds everything else).
ZARN_SETUP_TARGETS="zarnrobotcontroller zarn-controller-sim quickstart" "$root/scripts/setup.sh" "$build" >/dev/null

app="$build/examples/quickstart"
. "$root/scripts/simulator.sh"
start_simulator "$build" quickstart.sh

"$app" 127.0.0.1 "$sim_port"
