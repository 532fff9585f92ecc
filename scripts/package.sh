#!/usr/bin/env bash
# Builds the Debian packages (libzarnrobotcontroller2, libzarnrobotcontroller-dev,
# zarn-robot-tools and, when the bindings are built, python3-zarnrobot) into
# build/packages/ and checks them with lintian, which fails on any error.
# Reuses an existing build tree; installs what is missing (lintian and help2man
# included).
# Usage: scripts/package.sh [build-dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

# lintian judges the packages; help2man writes the programs' manual pages.
. "$root/scripts/packages.sh"
install_missing package lintian help2man
# Configures again (so help2man is found) and builds what is out of date.
"$root/scripts/setup.sh" "$build"

out="$build/packages"
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$build/cpack.log" 2>&1 || { cat "$build/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
for deb in "$out"/*.deb; do
  echo "package: $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
done
# Errors fail; warnings and notes are shown. (lintian prefers not to run as root, but does.)
status=0
lintian --fail-on error --display-info "$out"/*.deb >"$build/lintian.log" 2>&1 || status=$?
grep -v "root privileges" "$build/lintian.log" || true
[ "$status" -eq 0 ] || { echo "package: lintian reports errors (exit status $status)" >&2; exit 1; }
echo "package: $(ls "$out"/*.deb | wc -l) packages in $out, lintian reports no errors"
