#!/usr/bin/env bash
# Builds and runs a tiny application against an installed tree, once with
# find_package and once with pkg-config, and checks soname and versions.
# Usage: consumer_check.sh <prefix> <libdir> <version> <scratch>
set -euo pipefail
prefix=$1
libdir=$2
version=$3
scratch=$4
here=$(cd "$(dirname "$0")" && pwd)
export LD_LIBRARY_PATH="$prefix/$libdir"

cmake -S "$here/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
"$scratch/consumer/consumer" "$version"
found=$(sed -n 's/^zarnrobotcontroller_DIR:PATH=//p' "$scratch/consumer/CMakeCache.txt")
case "$found" in
  "$prefix"/*) echo "find_package: $found" ;;
  *) echo "find_package found $found, not the installed tree" >&2; exit 1 ;;
esac

export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
pcversion=$(pkg-config --modversion zarnrobotcontroller)
[ "$pcversion" = "$version" ] || { echo "pkg-config version $pcversion, expected $version" >&2; exit 1; }
# shellcheck disable=SC2046
g++ -std=c++17 -o "$scratch/consumer-pc" "$here/consumer/main.cpp" $(pkg-config --cflags --libs zarnrobotcontroller)
"$scratch/consumer-pc" "$version"
echo "pkg-config: $(pkg-config --cflags --libs zarnrobotcontroller)"

readelf -d "$prefix/$libdir/libzarnrobotcontroller.so" | grep -q "SONAME.*libzarnrobotcontroller.so.${version%%.*}\]"
