#!/usr/bin/env bash
# Sets up and builds (the Python module included), starts the controller
# simulator on loopback, runs the Python examples against it, stops it.
# Usage: scripts/python_examples.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/setup.sh" "$build" >/dev/null
[ -d "$build/python/zarnrobot" ] || { echo "python_examples.sh: the Python module was not built" >&2; exit 1; }

sim="$build/tools/controller-sim/zarn-controller-sim"
ready=$(mktemp)
plot=$(mktemp --suffix=.png)
"$sim" --host 127.0.0.1 --port 0 --log-level error >"$ready" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 1 100); do
  grep -q "listening on" "$ready" && break
  sleep 0.05
done
line=$(head -n 1 "$ready")
port=${line##*:}
[ -n "$port" ] || { echo "python_examples.sh: the simulator did not start" >&2; exit 1; }
echo "$line"

export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
for example in "$root"/examples/python/*.py; do
  echo "== $(basename "$example")"
  case "$(basename "$example")" in
    live_plot.py) /usr/bin/python3 "$example" 127.0.0.1 "$port" --seconds 3 --save "$plot" ;;
    *) /usr/bin/python3 "$example" 127.0.0.1 "$port" ;;
  esac
done
rm -f "$plot"
