#!/usr/bin/env bash
# Full-count soak and concurrency stress (the suite runs reduced counts):
#   one million pushes and 100,000 requests; 1,000 login/logout cycles with and
#   without the peer dropping; 1,000 facades created and destroyed with live
#   callbacks; 8 threads x 10,000 mixed requests under 1 kHz pushes.
# Usage: scripts/soak.sh [build-dir] [extra cmake arguments...]
#   scripts/soak.sh                                              resident memory, descriptors, threads
#   scripts/soak.sh build-asan -DZARN_SANITIZE=address -DZARN_BUILD_BENCH=OFF   the same under LeakSanitizer
#   scripts/soak.sh build-tsan -DZARN_SANITIZE=thread -DZARN_BUILD_BENCH=OFF    the stress under TSan
# Takes about 20 minutes on 2 cores (longer under a sanitizer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/scripts/setup.sh" "$build" "$@" >/dev/null
export ZARN_SOAK_PUSHES=${ZARN_SOAK_PUSHES:-1000000}
export ZARN_SOAK_REQUESTS=${ZARN_SOAK_REQUESTS:-100000}
export ZARN_SOAK_CYCLES=${ZARN_SOAK_CYCLES:-1000}
export ZARN_SOAK_FACADES=${ZARN_SOAK_FACADES:-1000}
export ZARN_STRESS_REQUESTS=${ZARN_STRESS_REQUESTS:-10000}
# The two files' own programs (built on request; the suite has them in reliability_tests).
cmake --build "$build" -j "$(nproc)" --target reliability_stress_test reliability_soak_test >/dev/null
"$build/tests/reliability_stress_test"
"$build/tests/reliability_soak_test"
