#!/usr/bin/env bash
# Sets up and builds (the Python module included), starts the controller
# simulator on loopback, runs the Python examples against it, stops it.
# Usage: scripts/python_examples.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
"$root/scripts/setup.sh" "$build" >/dev/null
[ -d "$build/python/zarnrobot" ] || { echo "python_examples.sh: the Python module was not built" >&2; exit 1; }

plot=$(mktemp --suffix=.png)
. "$root/scripts/simulator.sh"
start_simulator "$build" python_examples.sh
port=$sim_port

export PYTHONPATH="$build/python${PYTHONPATH:+:$PYTHONPATH}"
for example in "$root"/examples/python/*.py; do
  echo "== $(basename "$example")"
  case "$(basename "$example")" in
    live_plot.py) /usr/bin/python3 "$example" 127.0.0.1 "$port" --seconds 3 --save "$plot" ;;
    *) /usr/bin/python3 "$example" 127.0.0.1 "$port" ;;
  esac
done
rm -f "$plot"
