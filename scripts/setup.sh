#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the game need
# (xdotool, xwd from x11-apps and python3 play the game program end to end
# under Xvfb; without them those tests are not registered).
# Idempotent and non-interactive; run as root (or through sudo).
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config g++ lld clang libclang-rt-dev
  libsdl2-dev libgl-dev libegl-dev mesa-utils xvfb xauth
  libvorbis-dev libogg-dev libboost-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libpng-dev libjpeg-dev libpugixml-dev libtcmalloc-minimal4
  libgtest-dev libgmock-dev libbenchmark-dev
  xdotool x11-apps python3-minimal
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
