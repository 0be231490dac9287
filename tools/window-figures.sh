#!/usr/bin/env bash
# Whole-process figures of Zelmo under Wine, all in one run on a virtual display of its own:
# the limit (a minimal program that registers a class, creates a window of Zelmo's size and
# paints it), Wine's notepad, and Zelmo starting with the sample library, an empty equations
# file and files of 100, 5,000 and 20,000 records; prints the table and the ratios that
# docs/performance.md shows. ZELMO_FIGURE_RUNS=N runs each figure N times instead of 15.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh >&2
out=${ZELMO_BUILD_ROOT:-build}
if [ ! -f "$out/win/build.ninja" ]; then
  cmake --preset win -B "$out/win" >&2
fi
cmake --build "$out/win" --target window_figures >&2
# shellcheck source=wine-session.sh
source tools/wine-session.sh
wine_session_start "$out/win/wine" display
trap wine_session_stop EXIT
wine "$out/win/tests/gui/window_figures.exe"
