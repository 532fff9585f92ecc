#!/usr/bin/env bash
# The view at work: sets up and builds, starts the controller simulator on
# loopback, the browser view (with pause, continue and stop buttons) and a demo
# application that moves the arm in a loop, prints the page's address, and
# runs until Ctrl-C, which stops all three. With --pendant there is no demo:
# the arm is started up and left to the page's teach pendant.
# Usage: scripts/view.sh [--pendant] [build-dir]
#   ZARN_VIEW_LISTEN=ADDR:PORT  where the page is served (default 127.0.0.1:8080)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pendant=0
if [ "${1:-}" = "--pendant" ]; then
  pendant=1
  shift
fi
build=${1:-"$root/build"}
listen=${ZARN_VIEW_LISTEN:-127.0.0.1:8080}
# Only what runs here (scripts/test.sh builds everything).
ZARN_SETUP_TARGETS="zarn-controller-sim zarn-view demo_motion" "$root/scripts/setup.sh" "$build" >/dev/null

sim="$build/tools/controller-sim/zarn-controller-sim"
view="$build/tools/zarn-view/zarn-view"
demo="$build/examples/demo_motion"
logs=$(mktemp -d)
pids=()
stop_all() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$logs"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# Waits for a program's ready line in its output file and prints it.
ready_line() {
  local file=$1 pattern=$2 name=$3
  for _ in $(seq 1 200); do
    if grep -q "$pattern" "$file"; then grep -m1 "$pattern" "$file"; return 0; fi
    sleep 0.05
  done
  echo "view.sh: $name did not start" >&2
  cat "$logs"/*.err >&2 2>/dev/null || true
  exit 1
}

"$sim" --host 127.0.0.1 --port 0 --log-level error >"$logs/sim.out" 2>"$logs/sim.err" &
pids+=($!)
line=$(ready_line "$logs/sim.out" "listening on" "the simulator")
port=${line##*:}
echo "$line"

"$view" --port "$port" --listen "$listen" --allow-control >"$logs/view.out" 2>"$logs/view.err" &
pids+=($!)
line=$(ready_line "$logs/view.out" "serving" "zarn-view")
url=${line##* }
# The view logs in first, so that it sees the demo start the arm up.
ready_line "$logs/view.err" "connected" "zarn-view's login" >/dev/null

if [ "$pendant" = 1 ]; then
  "$build/tools/zarnctl/zarnctl" --port "$port" startup >/dev/null
  echo "zarn-view: open $url in a browser and jog the arm (Ctrl-C stops everything)"
  wait -n "${pids[@]}" || true
  echo "view.sh: a program stopped early:" >&2
  tail -n 5 "$logs"/*.err >&2 2>/dev/null || true
  exit 1
fi

"$demo" 127.0.0.1 "$port" >"$logs/demo.out" 2>"$logs/demo.err" &
pids+=($!)

echo "zarn-view: open $url in a browser (the demo moves the arm; Ctrl-C stops everything)"
wait -n "${pids[@]}" || true
echo "view.sh: a program stopped early:" >&2
tail -n 5 "$logs"/*.err "$logs/demo.out" >&2 2>/dev/null || true
exit 1
