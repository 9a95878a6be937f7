#!/usr/bin/env bash
# Installs the Debian 12 packages that Nimbrel's build, the program and its tests need.
# Idempotent: installs only what is missing.  Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  make cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libvtk9-dev libgl1-mesa-dri libx11-dev libgl-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  libxlsxwriter-dev libarchive-dev nlohmann-json3-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # program and tests: outside programs it drives
  python3 ghostscript openssh-client openssh-server bash zip unzip
  # the computer probe's load script (free, top, bc), here and on every cluster computer
  procps bc
  # tests: a display for OpenGL/VTK, and the Akima reference
  xvfb xauth python3-scipy python3-numpy
  # sanitizer stage of CI and the fuzz targets (fuzz/): clang, its sanitizer
  # and libFuzzer runtimes, and llvm-symbolizer for readable reports
  clang libclang-rt-14-dev llvm-14
  # tests: result workbooks read back (openpyxl needs Pillow for their images)
  python3-openpyxl python3-pil
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: missing ${missing[*]}" >&2
    echo "install-deps: run this script as root (sudo is not installed)" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
