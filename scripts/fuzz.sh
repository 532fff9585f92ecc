#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]        bounded time per target (default 60)
#   scripts/fuzz.sh --runs N [TARGET...]         N executions per target
#
# Targets (tests/fuzz/<target>_fuzz.cpp):
#   codec_readers   every response reader of the codec on arbitrary payloads
#   frame_receive   arbitrary socket bytes through the transport's unframing into
#                   responseProcess of a live controller link
#   sim_framing     the simulator's frame decoder, from its own sources only
#   track_files     arbitrary file contents (read from memory) through the
#                   joint-angle file reader and the pose-file processing, and
#                   single lines through both line parsers
#
# The long run documented in docs/reliability.md:
#   scripts/fuzz.sh --runs 10000000
#
# Installs clang when it is missing (fuzzing is never skipped). Exits non-zero
# when a target finds a crash; the input is kept in the work directory
# (ZARN_FUZZ_DIR, default build-fuzz/<target>/artifacts/): copy it into
# tests/fuzz/regressions/<target>/ with the fix, where the suite replays it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work_root=${ZARN_FUZZ_DIR:-"$root/build-fuzz"}
TARGETS=(codec_readers frame_receive sim_framing track_files)

mode=time
amount=60
if [ "${1:-}" = "--runs" ]; then
  mode=runs
  amount=${2:?"--runs needs a count"}
  shift 2
elif [ -n "${1:-}" ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  amount=$1
  shift
fi
[ $# -gt 0 ] && TARGETS=("$@")

. "$root/scripts/packages.sh"
install_packages() { install_missing fuzz.sh "$@"; }

find_clang() {
  for candidate in "${CXX_FUZZ:-}" clang++ clang++-14; do
    if [ -n "$candidate" ] && command -v "$candidate" >/dev/null 2>&1; then echo "$candidate"; return; fi
  done
}

cxx=$(find_clang)
if [ -z "$cxx" ]; then
  install_packages clang
  cxx=$(find_clang)
fi
[ -n "$cxx" ] || { echo "fuzz.sh: clang++ could not be installed" >&2; exit 1; }
command -v protoc >/dev/null 2>&1 && dpkg-query -W -f='${Status}' libprotobuf-dev 2>/dev/null | grep -q "ok installed" ||
  install_packages protobuf-compiler libprotobuf-dev
# The fuzzer runtime ships apart from the compiler on some installs.
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/p.cpp"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  install_packages "libclang-rt-$("$cxx" -dumpversion | cut -d. -f1)-dev"
fi
rm -rf "$probe"

proto_dir="$root/sdk-source/sdkcommon/protobuf"
gen="$work_root/gen"
mkdir -p "$gen"

library_sources() {
  ls "$root"/src/codec/*.cpp "$root"/src/kinematics/*.cpp "$root/src/interface/robotlogprint.cpp" \
    "$root/src/interface/errorinfoservice.cpp" "$root/src/interface/consolelines.cpp" \
    "$root/src/communication/globalutil.cpp"
}

sources_for() {
  case "$1" in
    codec_readers) library_sources; ls "$gen"/*.pb.cc ;;
    frame_receive) library_sources; ls "$root"/src/communication/*.cpp | grep -v globalutil.cpp; ls "$gen"/*.pb.cc ;;
    # The simulator's framing only: the simulator never links library code.
    sim_framing) echo "$root/tools/controller-sim/framing.cpp" ;;
    # The motion services reach the controller link: it comes along, never used.
    track_files)
      library_sources; ls "$root"/src/communication/*.cpp | grep -v globalutil.cpp; ls "$root"/src/motion/*.cpp
      ls "$gen"/*.pb.cc
      ;;
    *) echo "fuzz.sh: unknown target $1" >&2; exit 2 ;;
  esac
}

# NDEBUG as in the library's release build (it also keeps the runtime's debug-only checks quiet).
flags=(-std=c++17 -O1 -g -DNDEBUG -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined
  -DZARN_ROBOT_BUILDING_LIBRARY -I "$root/include" -I "$root/src" -I "$root/tools/controller-sim" -isystem "$gen")
objdir="$work_root/obj"
compile_one() {  # source -> object, shared by every target (only what changed is rebuilt)
  local src=$1 obj
  obj="$objdir/$(echo "${src#"$root"/}" | tr '/' '_').o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ "$objdir/.headers" -nt "$obj" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj"
  fi
  echo "$obj"
}

build_target() {
  local target=$1 binary=$2
  mkdir -p "$objdir"
  [ -s "$gen/robotcommon.pb.cc" ] && [ -z "$(find "$proto_dir" -newer "$gen/robotcommon.pb.cc" -print -quit)" ] ||
    protoc -I "$proto_dir" --cpp_out="$gen" "$proto_dir"/*.proto
  # A changed header rebuilds every object.
  if [ -n "$(find "$root/src" "$root/include" "$root/tools/controller-sim" "$gen" -name '*.h' \
        -newer "$objdir/.headers" -print -quit 2>/dev/null)" ] || [ ! -f "$objdir/.headers" ]; then
    touch "$objdir/.headers"
  fi
  echo "fuzz.sh: building $target with $cxx"
  local sources objects=()
  mapfile -t sources < <(sources_for "$target")
  # Two compilers at a time: the machine has two cores.
  local pids=() out="$objdir/.list.$target"
  : >"$out"
  for src in "${sources[@]}"; do
    compile_one "$src" >>"$out" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$(nproc)" ]; then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  mapfile -t objects <"$out"
  "$cxx" "${flags[@]}" -fsanitize=fuzzer "$root/tests/fuzz/${target}_fuzz.cpp" "${objects[@]}" \
    -lprotobuf -lpthread -o "$binary.tmp"
  mv "$binary.tmp" "$binary"
}

# Seeds: valid inputs so each target starts past its parser.
encode() { printf '%s\n' "$2" | protoc -I "$proto_dir" --encode="$1" "$proto_dir"/*.proto; }
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
frame() {  # command type, payload file
  local size
  size=$(stat -c %s "$2")
  printf '\xee\xcc\xff\xff'; le32 $((size + 12)); le32 "$1"; cat "$2"; printf '\x00\x00\x00\x00\xff\xff\xff\xff'
}

seed_messages() {  # writes one encoded message per family into $1
  local dir=$1
  [ -s "$dir/seed-envelope" ] && return
  encode zarn.robot.communication.ProtoCommunicationGeneralData \
    'property1: 1500 property2: true errorInfo { errorCode: 3 errorMsg: "x" } type: 1' >"$dir/seed-envelope"
  encode zarn.robot.common.ProtoResponseRobotDhParam \
    'robotType: 2 dhParam { A3: 1 A4: 2 D1: 3 D2: 4 D5: 5 D6: 6 } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-dh"
  encode zarn.robot.common.ProtoRoadPointResponse \
    'waypoint { cartPos { positionVector: 1 positionVector: 2 positionVector: 3 } orientation { w: 1 x: 0 y: 0 z: 0 } jointpos: [0, 1, 2, 3, 4, 5] } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-waypoint"
  encode zarn.robot.common.ProtoRobotAllJointStatusResponse \
    'jointCount: 6 jointStatus { jointCurrentI: 1 jointSpeedMoto: 2 jointPosJ: 3 jointCurVol: 4 jointCurTemp: 5 jointTagCurrentI: 6 jointTagSpeedMoto: 7 jointTagPosJ: 8 jointErrorNum: 70000 }' >"$dir/seed-jointstatus"
  encode zarn.robot.common.ProtoJointAngleResponse \
    'jointAngle { joint1: 0.1 joint2: 0.2 joint3: 0.3 joint4: 0.4 joint5: 0.5 joint6: 0.6 } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-jointangle"
  encode zarn.robot.communication.ProtoCommunicationRobotEvent \
    'eventType: 20 eventCode: 2 eventContent: "Robot startup done."' >"$dir/seed-event"
  encode zarn.robot.common.ProtoResponseRobotDevInfo \
    'devInfo { type: 300 revision: "r" manuID: "m" jointType: "j" jointVer { hwVersion: "hw-version" swVersion: "sw" } desc: "a long description text" jointProductID: "p" slaveDevVersion: "s" extendIoBoardVersion: "e" } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-devinfo"
  encode zarn.robot.communication.ProtoCommunicationToolAllIOStatusInfoResponse \
    'toolIOStatus { powerType: 1 systemVoltage: 24 systemTemperature: 30 errorStatus: 0 digitalIoStatus { ioType: 1 ioData: 257 } aiData: 1.5 } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-toolio"
  encode peripheral.ProtoResponseFtSensorCalibResult \
    'ftSensorCalibResult { wrench { force: 1 torque: 2 } mass: 1 centroid: 0.5 angle: 0.1 } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-ftcalib"
  encode zarn.robot.common.ProtoSeamTrackResponse_t \
    'seamTrack { trackEnable: 1 currentRoadPoint { cartPos { } orientation { w: 1 x: 0 y: 0 z: 0 } } nextRoadPoint { cartPos { } orientation { w: 1 x: 0 y: 0 z: 0 } } timeInterval: 1 currentPosError: 1 maxVel: 1 maxAcc: 1 paraChanged: 0 } errorInfo { errorCode: 0 errorMsg: "" }' >"$dir/seed-seam"
}

seed_corpus() {
  local target=$1 corpus=$2
  local messages="$work_root/messages"
  mkdir -p "$messages"
  seed_messages "$messages"
  case "$target" in
    codec_readers) cp -n "$messages"/seed-* "$corpus"/ ;;
    frame_receive | sim_framing)
      [ -s "$corpus/seed-stream" ] && return
      # A stream of pushes and answers as a controller sends them.
      {
        frame 2 "$messages/seed-event"; frame 3 "$messages/seed-jointstatus"; frame 7 "$messages/seed-jointangle"
        frame 11 "$messages/seed-envelope"; frame 133 "$messages/seed-envelope"; frame 0 "$messages/seed-dh"
      } >"$corpus/seed-stream"
      frame 34 "$messages/seed-envelope" >"$corpus/seed-answer"
      [ "$target" = sim_framing ] && for f in "$corpus"/seed-*; do { printf '\x07'; cat "$f"; } >"$f.split"; done
      ;;
    # The kept regressions hold valid joint-angle and pose files: they are the seeds.
    track_files) ;;
  esac
  return 0
}

# Runs one built target for the bounded time or count; a crash leaves
# $work_root/<target>/failed behind.
fuzz_target() {
  local target=$1 work="$work_root/$1" rc=0 start limit extra execs
  local binary="$work/${target}_fuzz" corpus="$work/corpus"
  if [ "$mode" = runs ]; then
    limit=(-runs="$amount")
    echo "fuzz.sh: $target for $amount executions (progress in $work/fuzz.log)"
  else
    limit=(-max_total_time="$amount")
    echo "fuzz.sh: $target for ${amount}s (progress in $work/fuzz.log)"
  fi
  # The controller link keeps the last answer of each command type and the last
  # event from one input to the next: that imbalance would start a leak check
  # after nearly every input. Leaks are still checked when the run ends.
  extra=()
  [ "$target" = frame_receive ] && extra=(-detect_leaks=0)
  start=$(date +%s)
  # New inputs go to the work corpus; the kept regressions are read as well.
  "$binary" "${limit[@]}" "${extra[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$corpus" "$root/tests/fuzz/regressions/$target" >"$work/fuzz.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    tail -n 60 "$work/fuzz.log"
    echo "fuzz.sh: $target failed (status $rc); crashing inputs are in $work/artifacts/"
    echo "$rc" >"$work/failed"
    return
  fi
  execs=$(grep -E '^stat::number_of_executed_units' "$work/fuzz.log" | awk '{print $2}')
  echo "fuzz.sh: $target clean: ${execs:-?} executions in $(($(date +%s) - start)) s," \
    "$(grep -E '^stat::peak_rss_mb' "$work/fuzz.log" | awk '{print $2}') MB peak, corpus $(ls "$corpus" | wc -l) inputs"
}

# Every target is built first (they share their objects), then the fuzzers run
# as many at a time as there are cores: each one runs on a single core.
for target in "${TARGETS[@]}"; do
  work="$work_root/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/failed"
  build_target "$target" "$work/${target}_fuzz"
  seed_corpus "$target" "$work/corpus"
done
for target in "${TARGETS[@]}"; do
  while [ "$(jobs -pr | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  fuzz_target "$target" &
done
wait
status=0
for target in "${TARGETS[@]}"; do
  [ -e "$work_root/$target/failed" ] && status=$(cat "$work_root/$target/failed")
done
exit "$status"
