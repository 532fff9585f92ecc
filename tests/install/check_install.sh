#!/usr/bin/env bash
# Installs the built library into a scratch prefix with `cmake --install`,
# then builds and runs a consumer against it (consumer_check.sh).
# Usage: check_install.sh <build-dir> <scratch-dir> <version> <libdir>
set -euo pipefail
build=$1
scratch=$2
version=$3
libdir=$4
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
bash "$here/consumer_check.sh" "$scratch/prefix" "$libdir" "$version" "$scratch"
