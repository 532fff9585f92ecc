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
# The command-line tool runs from the installed tree, finding the library on its own.
fk=$(env -u LD_LIBRARY_PATH "$scratch/prefix/bin/zarnctl" --json fk --offline 0 0 0 0 0 0)
case "$fk" in
  *'"ok":true'*'"position_m":[0.0,-0.2155,0.985]'*) echo "zarnctl: $fk" ;;
  *) echo "installed zarnctl gave: $fk" >&2; exit 1 ;;
esac
# The Python package, when it was built, imports from the prefix on its own
# and carries the project version.
package=$(find "$scratch/prefix" -type d -name zarnrobot -path '*-packages/*' | head -n 1)
if [ -n "$package" ]; then
  PYTHONPATH=$(dirname "$package") /usr/bin/python3 -c \
    "import sys, zarnrobot; zarnrobot.Robot().close(); sys.exit(zarnrobot.__version__ != sys.argv[1])" "$version" ||
    { echo "the installed zarnrobot does not import with __version__ $version" >&2; exit 1; }
  echo "python: $package"
  # Under /usr it goes where Debian's python3 looks (staged with DESTDIR: nothing lands in /usr).
  DESTDIR="$scratch/staged" cmake --install "$build" --prefix /usr --component python >/dev/null
  deb_site=$(/usr/bin/python3 -c "import sysconfig; print(sysconfig.get_path('platlib', 'deb_system'))" 2>/dev/null || true)
  if [ -n "$deb_site" ]; then
    [ -f "$scratch/staged$deb_site/zarnrobot/__init__.py" ] ||
      { echo "cmake --install --prefix /usr did not put zarnrobot into $deb_site" >&2; exit 1; }
    echo "python under /usr: $deb_site/zarnrobot"
  fi
fi
