#!/bin/sh
# Installs a build into a temporary prefix and builds the README's C example
# against it twice: with pkg-config and with CMake's find_package. Also: the
# installed header compiles after X11's, which define BOOL and friends, and
# the library finds the stand-ins beside it without a search path.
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

[ ! -e "$work/prefix/include/orvalo/critical_section.h" ] || { echo "critical_section.h is installed"; exit 1; }
cat > "$work/after_x11.c" <<'C'
#include <X11/Xlib.h>
#include <X11/Xmd.h>
#include <Orvalo.h>
int main(void) {
  EngineInstance* engine = Orvalo_Init();
  Orvalo_Done(engine);
  return 0;
}
C
# shellcheck disable=SC2046
cc -Wall -Wextra -Werror -c "$work/after_x11.c" $(pkg-config --cflags orvalo) -o "$work/after_x11.o"
readelf -d "$libdir/libOrvalo.so" | grep -q 'R.*PATH.*\[\$ORIGIN\]' || { echo "libOrvalo has no \$ORIGIN run path"; exit 1; }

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
