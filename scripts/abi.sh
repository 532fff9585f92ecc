#!/usr/bin/env bash
# The ABI guard of the shared library. abi/<package>.symbols lists every
# exported symbol (Debian symbols format: mangled name and the version that
# introduced it). A symbol that disappears breaks soname 2.
#
#   scripts/abi.sh                       check build/ against the list (as the test does)
#   scripts/abi.sh --check LIB [LIST]    exit 1 when a listed symbol is no longer exported
#   scripts/abi.sh --update [LIB]        add newly exported symbols to the list with the
#                                        project version (run after adding an operation)
#   scripts/abi.sh --generate LIB OUT VERSION
#                                        write the runtime package's symbols file
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

soname_of() { readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p'; }
# libzarnrobotcontroller.so.2 -> libzarnrobotcontroller2
package_of() { local s=$1; echo "${s%%.so.*}${s##*.so.}"; }
exported() { nm -D --defined-only "$1" | awk 'NF == 3 { print $3 }' | LC_ALL=C sort -u; }
listed() { awk '/^ / { sub(/@Base$/, "", $1); print $1 }' "$1" | LC_ALL=C sort -u; }
version_in_list() { awk -v s="$2@Base" '$1 == s { print $2 }' "$1"; }

default_lib() {
  local lib
  lib=$(ls "$root"/build/src/libzarnrobotcontroller.so.[0-9]* 2>/dev/null | head -1)
  [ -n "$lib" ] || { echo "abi: no library in build/src; build first (bash scripts/setup.sh)" >&2; exit 2; }
  echo "$lib"
}
default_list() { echo "$root/abi/$(package_of "$(soname_of "$1")").symbols"; }

# Writes a symbols file for LIB: listed versions kept, new symbols at VERSION.
write_symbols() {
  local lib=$1 list=$2 version=$3 soname package
  soname=$(soname_of "$lib")
  package=$(package_of "$soname")
  echo "$soname $package #MINVER#"
  echo "* Build-Depends-Package: libzarnrobotcontroller-dev"
  exported "$lib" | while read -r sym; do
    v=""
    [ -f "$list" ] && v=$(version_in_list "$list" "$sym")
    echo " $sym@Base ${v:-$version}"
  done
}

check() {
  local lib=$1 list=$2 missing added
  [ -f "$list" ] || { echo "abi: no stored list $list" >&2; exit 1; }
  missing=$(LC_ALL=C comm -23 <(listed "$list") <(exported "$lib"))
  added=$(LC_ALL=C comm -13 <(listed "$list") <(exported "$lib"))
  if [ -n "$added" ]; then
    echo "abi: $(echo "$added" | wc -l) exported symbol(s) not in $(basename "$list") yet (add them: bash scripts/abi.sh --update):"
    echo "$added" | c++filt | sed 's/^/  + /'
  fi
  if [ -n "$missing" ]; then
    echo "abi: $(echo "$missing" | wc -l) symbol(s) of $(basename "$list") no longer exported: this breaks soname $(soname_of "$lib" | sed 's/.*\.so\.//'):" >&2
    echo "$missing" | c++filt | sed 's/^/  - /' >&2
    exit 1
  fi
  echo "abi: all $(listed "$list" | wc -l) listed symbols exported by $(basename "$lib")"
}

mode=${1:---check}
case "$mode" in
  --check)
    lib=${2:-$(default_lib)}
    check "$lib" "${3:-$(default_list "$lib")}" ;;
  --update)
    lib=${2:-$(default_lib)}
    list=$(default_list "$lib")
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$(dirname "$lib")/../CMakeCache.txt")
    missing=$(LC_ALL=C comm -23 <( [ -f "$list" ] && listed "$list") <(exported "$lib"))
    if [ -n "$missing" ]; then
      echo "abi: refusing to drop symbols from $list (raise the soname instead):" >&2
      echo "$missing" | c++filt | sed 's/^/  - /' >&2
      exit 1
    fi
    tmp=$(mktemp)
    write_symbols "$lib" "$list" "$version" > "$tmp"
    mv "$tmp" "$list"
    echo "abi: $list lists $(listed "$list" | wc -l) symbols" ;;
  --generate)
    [ $# -eq 4 ] || { echo "usage: abi.sh --generate LIB OUT VERSION" >&2; exit 2; }
    lib=$2 out=$3 version=$4
    mkdir -p "$(dirname "$out")"
    write_symbols "$lib" "$(default_list "$lib")" "$version" > "$out.tmp"
    mv "$out.tmp" "$out" ;;
  *)
    sed -n '2,12p' "$0"; exit 2 ;;
esac
