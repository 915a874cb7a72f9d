#!/bin/sh
# Installs a build into a temporary prefix and builds the README's C example
# against it twice: with pkg-config and with CMake's find_package.
set -eu
build="$1"
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir="$work/prefix/lib"
[ -d "$work/prefix/lib64" ] && libdir="$work/prefix/lib64"
[ -d "$work/prefix/lib/x86_64-linux-gnu" ] && libdir="$work/prefix/lib/x86_64-linux-gnu"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
# shellcheck disable=SC2046
cc -Wall -Wextra -Werror "$root/examples/example.c" $(pkg-config --cflags --libs orvalo) -o "$work/example"
LD_LIBRARY_PATH="$libdir" "$work/example"

mkdir "$work/consumer"
cat > "$work/consumer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(consumer C)
find_package(Orvalo REQUIRED)
add_executable(example "$root/examples/example.c")
target_link_libraries(example PRIVATE Orvalo::Orvalo)
CMAKE
cmake -S "$work/consumer" -B "$work/consumer/build" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer/build" >/dev/null
LD_LIBRARY_PATH="$libdir" "$work/consumer/build/example"
echo "installed library builds and runs the example"
