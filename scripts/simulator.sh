# Sourced by the scripts that run examples: starts the bundled controller
# simulator on a free loopback port, prints its ready line, sets `sim_port`,
# and stops it when the calling script exits.
# Usage: start_simulator BUILD-DIR CALLER-NAME
start_simulator() {
  local build=$1 caller=$2 line
  sim_ready=$(mktemp)
  "$build/tools/controller-sim/zarn-controller-sim" --host 127.0.0.1 --port 0 --log-level error >"$sim_ready" &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$sim_ready"' EXIT
  # The simulator prints one line, with its port, once it accepts connections.
  for _ in $(seq 1 100); do
    grep -q "listening on" "$sim_ready" && break
    sleep 0.05
  done
  line=$(head -n 1 "$sim_ready")
  sim_port=${line##*:}
  [ -n "$sim_port" ] || { echo "$caller: the simulator did not start" >&2; exit 1; }
  echo "$line"
}
