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

# One program per test folder; the kinematic model's threads and the
# process-wide motion settings (written while moves read them) alone from theirs.
# The browser view's tests start the view and the simulator, so those are built too.
programs=(communication_tests facade_tests reliability_tests kinematics_model_threads_test motion_move_profile_test
          view_tests)
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" zarn-view zarn-controller-sim >/dev/null

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
# Each program runs as two shards (GoogleTest's own split), as many at a time
# as there are cores: the tests mostly wait, one program at a time left a core idle.
shards=2
run_shard() {
  local p=$1 shard=$2 start
  start=$(date +%s)
  if GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "$build/tests/$p" --gtest_brief=1 >"$build/$p.$shard.log" 2>&1; then
    echo "tsan: $p shard $shard passed ($(($(date +%s) - start)) s)"
  else
    echo "tsan: $p shard $shard FAILED"; tail -n 60 "$build/$p.$shard.log"; touch "$build/tsan-failed"
  fi
}
rm -f "$build/tsan-failed"
for p in "${programs[@]}"; do
  for ((shard = 0; shard < shards; shard++)); do
    while [ "$(jobs -pr | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run_shard "$p" "$shard" &
  done
done
wait
[ ! -e "$build/tsan-failed" ]
