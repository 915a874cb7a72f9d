#!/bin/sh
# The Python package as a user installs it: a virtual environment in the
# build folder that sees Debian's numpy, Pillow and Dask, the package built
# offline by pip from ./python, and its tests run there against the C
# reference of that build folder.
#
#   scripts/test-python.sh [BUILD_FOLDER]      (default build/release)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
# Debian's interpreter: the one its python3-* packages are installed for.
python=${PYTHON:-/usr/bin/python3}

rm -rf "$build/venv"
"$python" -m venv --system-site-packages "$build/venv"
"$build/venv/bin/pip" install --quiet --no-build-isolation --no-index ./python
ORVALO_REFERENCE="$PWD/$build/tests/python/orvalo_python_reference" ORVALO_TOOL="$PWD/$build/cli/orvalo" \
  "$build/venv/bin/python" -m pytest -q -p no:cacheprovider tests/python
