#!/usr/bin/env bash
# Builds and runs the benchmarks. Installs the numeric IK solver used for the
# kinematics comparison (orocos-kdl) when it is missing; without it that
# comparison is left out.
# Usage: scripts/bench.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-bench"}
. "$root/scripts/packages.sh"
install_missing bench.sh liborocos-kdl-dev ||
  echo "bench.sh: orocos-kdl not installed; the numeric-solver comparison is skipped"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZARN_BUILD_TESTS=OFF
for b in "$build"/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" --benchmark_report_aggregates_only=true
done
