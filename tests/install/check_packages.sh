#!/usr/bin/env bash
# Builds the Debian packages from the build tree, unpacks them into a
# scratch root (nothing is installed on the machine), checks their versions
# and dependencies, builds and runs a consumer against the root
# (consumer_check.sh) and runs the packaged programs from it.
# Usage: check_packages.sh <build-dir> <scratch-dir> <version> <libdir> [program...]
# Each program named must be packaged and answer --help.
set -euo pipefail
build=$1
scratch=$2
version=$3
libdir=$4
shift 4
programs=("$@")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$scratch"
mkdir -p "$scratch/root"

cpack --config "$build/CPackConfig.cmake" -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/packages/*.deb)
runtime=""
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  pkgversion=$(dpkg-deb -f "$deb" Version)
  echo "$name $pkgversion: $(dpkg-deb -f "$deb" Depends)"
  [ "${pkgversion%-*}" = "$version" ] || { echo "$name has version $pkgversion, expected $version-*" >&2; exit 1; }
  case "$name" in libzarnrobotcontroller[0-9]*) runtime=$name ;; esac
  dpkg-deb -x "$deb" "$scratch/root"
done
[ "$runtime" = "libzarnrobotcontroller${version%%.*}" ] || { echo "no runtime package for soname ${version%%.*}" >&2; exit 1; }
for deb in "${debs[@]}"; do
  name=$(dpkg-deb -f "$deb" Package)
  [ "$name" = "$runtime" ] && continue
  # Every other package needs the library of exactly this build.
  dpkg-deb -f "$deb" Depends | grep -q "$runtime (= $(dpkg-deb -f "$deb" Version))" ||
    { echo "$name does not depend on $runtime of its own version" >&2; exit 1; }
done

bash "$here/consumer_check.sh" "$scratch/root/usr" "$libdir" "$version" "$scratch"

export LD_LIBRARY_PATH="$scratch/root/usr/$libdir"
for program in "${programs[@]}"; do
  [ -x "$scratch/root/usr/bin/$program" ] || { echo "$program is missing from the packages" >&2; exit 1; }
  "$scratch/root/usr/bin/$program" --help >"$scratch/$program.help"
  echo "$program --help: $(head -1 "$scratch/$program.help")"
done

# The Python package, when built, lies where Debian's python3 looks and
# imports from the root with the project version.
if compgen -G "$scratch/packages/python3-zarnrobot_*.deb" >/dev/null; then
  site="$scratch/root$(/usr/bin/python3 -c "import sysconfig; print(sysconfig.get_path('platlib', 'deb_system'))")"
  [ -f "$site/zarnrobot/__init__.py" ] || { echo "python3-zarnrobot does not install into $site" >&2; exit 1; }
  found=$(PYTHONPATH="$site" /usr/bin/python3 -c \
    "import zarnrobot; zarnrobot.Robot().close(); print(zarnrobot.__version__, zarnrobot.__file__)")
  [ "${found%% *}" = "$version" ] || { echo "packaged zarnrobot reports version ${found%% *}, expected $version" >&2; exit 1; }
  echo "python3-zarnrobot: version $found"
fi
