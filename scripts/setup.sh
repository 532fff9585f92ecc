#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, then configures and builds.
# Usage: scripts/setup.sh [build-dir] [extra cmake arguments...]
#   ZARN_SETUP_TARGETS="t1 t2"   build only these targets (and what they need) instead of everything
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true

packages=(g++ cmake make pkg-config protobuf-compiler libprotobuf-dev libgtest-dev libgmock-dev libbenchmark-dev
          liborocos-kdl-dev libcpp-httplib-dev nlohmann-json3-dev libssl-dev libjs-three libcli11-dev
          pybind11-dev python3-dev python3-pytest)
# dpkg-dev and file: dpkg-shlibdeps for the Debian packages (the install test builds them).
packages+=(dpkg-dev file)
# locales: the locale sources from which a test makes a decimal-comma locale.
packages+=(locales)
. "$root/scripts/packages.sh"
install_missing setup "${packages[@]}"

cmake -S "$root" -B "$build" "$@" >/dev/null
# scripts/docs.sh needs a configured tree only.
[ -n "${ZARN_SETUP_CONFIGURE_ONLY:-}" ] && exit 0
read -r -a targets <<<"${ZARN_SETUP_TARGETS:-}"
cmake --build "$build" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}
