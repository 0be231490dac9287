#!/usr/bin/env bash
# Starts Zelmo under Wine, after installing what is missing and building the Windows
# programs. On a desktop it runs on your display until you close it; where there is no
# display it runs on a virtual one of its own, saves a screenshot of the main window and ends.
#
#   tools/run.sh                    start Zelmo
#   ZELMO_SCREENSHOT=FILE           where the screenshot goes (default build/zelmo-window.png)
#   ZELMO_WINEPREFIX=DIR            the Wine prefix Zelmo's settings live in
#                                   (default ~/.local/share/zelmo/wine)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh >&2

mkdir -p build
if [ ! -f build/win/build.ninja ]; then
  cmake --preset win >build/win.configure.log 2>&1 || { cat build/win.configure.log >&2; exit 1; }
fi
cmake --build build/win --target Zelmo sample_library zelmo_help >build/win.build.log 2>&1 ||
  { cat build/win.build.log >&2; exit 1; }

# Zelmo looks for VOK.eqn beside itself: it runs from a folder of its own, so that your
# equations and references are kept from one build to the next.
home=${ZELMO_HOME:-$HOME/.local/share/zelmo}
mkdir -p "$home/program"
cp build/win/Zelmo.exe build/win/Zelmo.hlp "$home/program/"
[ -f "$home/program/VOK.eqn" ] || cp build/win/VOK.eqn build/win/VOK.ref "$home/program/"

# shellcheck source=wine-session.sh
source tools/wine-session.sh
prefix=${ZELMO_WINEPREFIX:-$home/wine}
session_dir=$(dirname "$prefix")
if [ "$(basename "$prefix")" != prefix ]; then
  # wine_session_start keeps its prefix in DIR/prefix
  session_dir=$prefix
fi

if [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  real_home=$HOME
  wine_session_start "$session_dir"
  export HOME=$real_home
  trap wine_session_stop EXIT
  wine "$home/program/Zelmo.exe"
  exit 0
fi

shot=${ZELMO_SCREENSHOT:-$root/build/zelmo-window.png}
wine_session_start "$session_dir" display
trap wine_session_stop EXIT
wine "$home/program/Zelmo.exe" >/dev/null 2>&1 &
for _ in $(seq 1 100); do
  id=$(xdotool search --name '^Zelmo$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  sleep 0.1
done
if [ -z "${id:-}" ]; then
  echo "Zelmo's window did not appear" >&2
  exit 1
fi
sleep 1
import -window "$id" "$shot"
echo "Zelmo ran on a virtual display; its window is in $shot"
