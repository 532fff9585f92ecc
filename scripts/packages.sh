# Sourced by the scripts that need Debian packages: installs those of the
# given packages that are not installed yet (nothing when all are), with sudo
# when not root. Returns non-zero when apt-get fails.
# Usage: install_missing CALLER-NAME PACKAGE...
install_missing() {
  local caller=$1 p sudo_cmd=""
  shift
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$caller: installing ${missing[*]}"
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
}
