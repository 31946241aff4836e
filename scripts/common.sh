# Shared by the scripts beside it: installs what is missing and builds a preset.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

install_packages() {
  local package missing=() sudo=()
  for package in $(grep -v '^#' "$root/scripts/packages.txt"); do
    [ "$(dpkg-query -Wf '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  [ "$(id -u)" = 0 ] || sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]. Progress goes to standard error, which leaves standard output to the program.
build() {
  local preset=$1
  shift
  install_packages
  [ -f "$root/build/$preset/build.ninja" ] || cmake -S "$root" --preset "$preset" --log-level=WARNING
  ninja -C "$root/build/$preset" "$@"
} >&2
