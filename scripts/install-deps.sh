#!/usr/bin/env bash
# Installs the Debian packages that Tarnwick needs, from Debian 12's own archive.
#   install-deps.sh run    building and running the window
#   install-deps.sh test   the same, and everything the tests and the benchmarks use
# Does nothing when all of them are already present. Needs root or sudo to install.
set -euo pipefail

usage() {
  echo "usage: $0 run|test" >&2
  exit 2
}
[ $# -eq 1 ] || usage

run_packages=(
  # build
  cmake ninja-build g++ make pkg-config
  libexpat1-dev zlib1g-dev nlohmann-json3-dev
  # window and web view, and the fonts the page shows its texts and symbols in
  libgtk-3-dev libwebkit2gtk-4.1-dev
  fonts-dejavu-core fonts-noto-color-emoji
)

test_packages=(
  # unit tests, the sanitizer build and the fuzz target
  clang-14 lld-14 libclang-rt-14-dev libgtest-dev libgmock-dev
  # real clients of the documents
  python3 python3-docx libreoffice-writer-nogui poppler-utils cmark
  chromium nodejs
  # window tests: X server, input events, window properties, screenshots, session bus, drag source,
  # accessible tree
  xvfb xdotool x11-utils xauth imagemagick dbus-x11 at-spi2-core
  python3-gi gir1.2-gtk-3.0 gir1.2-atspi-2.0
  # Windows resources
  binutils-mingw-w64-x86-64
  # benchmark binary, floors and profiling
  libbenchmark-dev expat libxml2-utils valgrind
)

case $1 in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The browser tests are installed with npm. A Node.js from elsewhere may carry
# its own npm (and conflict with Debian's npm package).
if [ "$1" = test ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "$0: installing ${missing[*]} needs root: run as root, or install sudo" >&2
  exit 1
fi

"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
