#!/usr/bin/env bash
# The thread-sanitizer run of CI: every suite in which threads meet — the
# controller link (transport, request core, events, waits), the facade, the
# motion settings, the reliability suites (faults, stress and soak at their
# reduced counts, fuzz replays, bad input), the kinematic model's threads and
# the browser view — built with -fsanitize=thread and run; any report fails
# the run. The whole suite under TSan: scripts/test.sh build-tsan
# -DZARN_SANITIZE=thread.
# Usage: scripts/tsan.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-tsan"}
# Packages are installed by scripts/setup.sh (the suite runs first in CI).
cmake -S "$root" -B "$build" -DZARN_SANITIZE=thread -DZARN_BUILD_BENCH=OFF >/dev/null

# One program per test file (built on request; each reuses its folder's
# objects): a file's tests run in one process, as they were written to (the
# kinematic model, for one, is installed by the first login of a process).
programs=()
for dir in communication facade reliability; do
  for src in "$root"/tests/$dir/*_test.cpp; do programs+=("${dir}_$(basename "$src" .cpp)"); done
done
# The kinematic model's threads; the process-wide motion settings, written while moves read them.
programs+=(kinematics_model_threads_test motion_move_profile_test)
# The browser view's threads; its tests start the view and the simulator, so those are built too.
for src in "$root"/tests/view/*_test.cpp; do programs+=("view_$(basename "$src" .cpp)"); done
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" zarn-view zarn-controller-sim >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# One program at a time: the view's feed test measures CPU time.
run_program() {
  local p=$1 start
  start=$(date +%s)
  if "$build/tests/$p" --gtest_brief=1 >"$build/$p.log" 2>&1; then
    echo "tsan: $p passed ($(($(date +%s) - start)) s)"
  else
    echo "tsan: $p FAILED"; tail -n 60 "$build/$p.log"; touch "$build/tsan-failed"
  fi
}
rm -f "$build/tsan-failed"
for p in "${programs[@]}"; do run_program "$p"; done
[ ! -e "$build/tsan-failed" ]
