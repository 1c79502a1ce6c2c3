#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tarnwick need.
# Does nothing when all of them are already present.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang-14 lld-14 libclang-rt-14-dev make pkg-config
  libexpat1-dev zlib1g-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  # window and web view
  libgtk-3-dev libwebkit2gtk-4.1-dev
  # real clients used by the tests
  python3 python3-docx libreoffice-writer-nogui poppler-utils cmark
  chromium nodejs
  xvfb xdotool x11-utils xauth imagemagick dbus-x11 at-spi2-core fonts-dejavu-core fonts-noto-color-emoji
  binutils-mingw-w64-x86-64 util-linux
  # benchmark floors and profiling
  expat libxml2-utils valgrind
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The machine's Node.js may carry its own npm (and conflict with Debian's npm package).
if ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
