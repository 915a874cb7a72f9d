#!/bin/sh
# Installs every package the build, the tests and the sample run need, with
# apt-get (as root). Does nothing when they are all present already.
set -eu

PACKAGES="g++ cmake ninja-build pkg-config make
  qt6-base-dev qt6-svg-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libtiff-dev libgif-dev libopenjp2-7-dev
  libwmf-dev fonts-urw-base35 libemf2svg-dev libuemf-dev
  libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  libx11-dev xvfb xauth x11-utils imagemagick poppler-utils fonts-dejavu-core file
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix wine wine64
  libturbojpeg0-dev libjpeg-turbo-progs libwebp-dev libpoppler-cpp-dev libqpdf-dev qpdf img2pdf
  librsvg2-dev pybind11-dev python3-pybind11 python3-dev python3-venv python3-pip
  python3-numpy python3-pil python3-pytest python3-dask python3-distributed
  procps"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Run this script as root (or with sudo) to install them." >&2
  exit 1
fi
echo "Installing:$missing"
apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  -o DPkg::Lock::Timeout=300 $missing
