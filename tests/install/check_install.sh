#!/usr/bin/env bash
# Installs the built library into a scratch prefix, then builds and runs a
# consumer that finds it with find_package and checks the pkg-config file.
# Usage: check_install.sh <build-dir> <scratch-dir>
set -euo pipefail
build=$1
scratch=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
cmake -S "$here/consumer" -B "$scratch/consumer" -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
cmake --build "$scratch/consumer" >/dev/null
LD_LIBRARY_PATH="$scratch/prefix/lib" "$scratch/consumer/consumer"
flags=$(PKG_CONFIG_PATH="$scratch/prefix/lib/pkgconfig" pkg-config --cflags --libs zarnrobotcontroller)
case "$flags" in
  *-lzarnrobotcontroller*) echo "pkg-config: $flags" ;;
  *) echo "pkg-config gave: $flags" >&2; exit 1 ;;
esac
readelf -d "$scratch/prefix/lib/libzarnrobotcontroller.so" | grep -q 'SONAME.*libzarnrobotcontroller.so.2'
# The command-line tool runs from the installed tree, finding the library on its own.
fk=$(env -u LD_LIBRARY_PATH "$scratch/prefix/bin/zarnctl" --json fk --offline 0 0 0 0 0 0)
case "$fk" in
  *'"ok":true'*'"position_m":[0.0,-0.2155,0.985]'*) echo "zarnctl: $fk" ;;
  *) echo "installed zarnctl gave: $fk" >&2; exit 1 ;;
esac
# The Python package, when it was built, imports from the prefix on its own.
package=$(find "$scratch/prefix" -type d -name zarnrobot -path '*-packages/*' | head -n 1)
if [ -n "$package" ]; then
  PYTHONPATH=$(dirname "$package") /usr/bin/python3 -c "import zarnrobot; zarnrobot.Robot().close()"
  echo "python: $package"
fi
