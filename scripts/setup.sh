#!/usr/bin/env bash
# Installs what this Debian machine lacks, then configures and builds Zelmoria in build/
# (with --no-build, only installs).
set -euo pipefail
cd "$(dirname "$0")/.."

paquets=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation
  xvfb xauth
  libxcb1-dev libfontconfig-dev openbox x11-utils
  clang libclang-rt-dev
  desktop-file-utils
  dpkg-dev file
  # the Debian package checked as Debian and the software centres check it, and its manual page
  lintian appstream man-db
  # whole games under Xvfb, played from outside, and the whole-process figures against the floor
  xdotool dbus-daemon at-spi2-core libxcb-damage0-dev
  # the settings file's syncs, seen in order from outside
  strace
)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
command -v node >/dev/null 2>&1 || manquants+=(nodejs)
command -v npm >/dev/null 2>&1 || manquants+=(npm)
if [ ${#manquants[@]} -gt 0 ]; then
  echo "Installing: ${manquants[*]}"
  sudo_=""
  [ "$(id -u)" -eq 0 ] || sudo_="sudo"
  $sudo_ apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

[ "${1:-}" = --no-build ] && exit 0

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
