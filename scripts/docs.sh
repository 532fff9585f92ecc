#!/usr/bin/env bash
# Builds the API reference from the public headers and docs/concepts.md into
# build/docs/html/index.html; any doxygen warning fails it. Installs doxygen
# (and what the configure step needs) when missing; builds nothing else.
# Usage: scripts/docs.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

. "$root/scripts/packages.sh"
install_missing docs doxygen
# Configure (again) so that the docs target finds doxygen.
ZARN_SETUP_CONFIGURE_ONLY=1 "$root/scripts/setup.sh" "$build"
cmake --build "$build" --target docs
