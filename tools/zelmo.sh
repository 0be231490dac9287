#!/usr/bin/env bash
# Runs the zelmo command-line tool, after installing what is missing and building it.
#   tools/zelmo.sh solve 'Y = 2 * A + 1' Y=7 --for A
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh >&2
mkdir -p build
if [ ! -f build/native/build.ninja ]; then
  cmake --preset native >build/native.configure.log 2>&1 ||
    { cat build/native.configure.log >&2; exit 1; }
fi
cmake --build build/native --target zelmo >build/native.build.log 2>&1 ||
  { cat build/native.build.log >&2; exit 1; }
cd "$OLDPWD"
exec "$root/build/native/tools/zelmo/zelmo" "$@"
