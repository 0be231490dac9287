#!/usr/bin/env bash
# Starts Zelmo under Wine, after installing what running needs and building the program. On
# a desktop it runs on your display, framed by your window manager, until you close it.
# Headless (no display, or CI) it runs on a virtual display of its own, saves a screenshot of
# the main window, and then closes Zelmo as a user would, so that the next start reopens the
# last equation.
#
#   tools/run.sh                    start Zelmo
#   ZELMO_DISPLAY=:N                the headless run on display :N instead of a virtual one
#   ZELMO_SCREENSHOT=FILE           where the headless run's screenshot goes
#                                   (default build/zelmo-window.png)
#   ZELMO_HOME=DIR                  Zelmo's folder (default ~/.local/share/zelmo): the program
#                                   in DIR/program, the Wine prefix in DIR/wine/prefix
#   ZELMO_RUN_BUILD=DIR             the build folder (default build/run, made on first use)
#   ZELMO_PROGRAM=DIR               run the Zelmo.exe, Zelmo.hlp (and Zelmo.htm), VOK.eqn and
#                                   VOK.ref that DIR holds (a build folder), without building
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

say() { echo "zelmo run: $*" >&2; }

bash tools/setup.sh run >&2

# Only what the program needs: no tests, no installer.
build=${ZELMO_PROGRAM:-${ZELMO_RUN_BUILD:-build/run}}
if [ -z "${ZELMO_PROGRAM:-}" ]; then
  mkdir -p "$build"
  if [ ! -f "$build/build.ninja" ]; then
    say "configuring the Windows build in $build (once)"
    cmake --preset win -B "$build" -DBUILD_TESTING=OFF -DZELMO_INSTALLER=OFF \
      >"$build/configure.log" 2>&1 || { cat "$build/configure.log" >&2; exit 1; }
  fi
  if [ ! -f "$build/Zelmo.exe" ]; then
    say "building Zelmo in $build (the first time takes a few minutes; log: $build/build.log)"
  fi
  cmake --build "$build" --target Zelmo sample_library zelmo_help handbook_library >"$build/build.log" 2>&1 ||
    { cat "$build/build.log" >&2; exit 1; }
fi

# Zelmo looks for VOK.eqn beside itself: it runs from a folder of its own, so that your
# equations and references are kept from one build to the next.
home=${ZELMO_HOME:-$HOME/.local/share/zelmo}
mkdir -p "$home/program"
cp "$build/Zelmo.exe" "$build/Zelmo.hlp" "$home/program/"
# The same help as a page, which Help Topics opens where there is no help viewer.
if [ -f "$build/Zelmo.htm" ]; then cp "$build/Zelmo.htm" "$home/program/"; fi
[ -f "$home/program/VOK.eqn" ] || cp "$build/VOK.eqn" "$build/VOK.ref" "$home/program/"
# The handbook beside it, as Setup puts it: written anew each time.
if [ -d "$build/handbook" ]; then cp "$build/handbook/"*.eqn "$build/handbook/"*.ref "$home/program/"; fi

# shellcheck source=wine-session.sh
source tools/wine-session.sh
[ -f "$home/wine/prefix/.zelmo-ready" ] || say "making the Wine prefix $home/wine/prefix (once)"

if [ -z "${ZELMO_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  wine_session_start "$home/wine" desktop
  trap wine_session_stop EXIT
  say "your home folder is drive ${WINE_SESSION_HOME_DRIVE:-(none free)} in File > Open"
  wine "$home/program/Zelmo.exe"
  exit 0
fi

shot=${ZELMO_SCREENSHOT:-$root/build/zelmo-window.png}
if [ -n "${ZELMO_DISPLAY:-}" ]; then
  export DISPLAY=$ZELMO_DISPLAY
  wine_session_start "$home/wine" desktop
else
  wine_session_start "$home/wine" display desktop
fi
trap wine_session_stop EXIT
say "starting Zelmo on display $DISPLAY"
wine "$home/program/Zelmo.exe" >/dev/null 2>&1 &
zelmo_pid=$!
id=
for _ in $(seq 1 300); do
  id=$(xdotool search --onlyvisible --name '^Zelmo$' 2>/dev/null | head -n 1 || true)
  [ -n "$id" ] && break
  kill -0 "$zelmo_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$id" ]; then
  echo "Zelmo's window did not appear" >&2
  exit 1
fi
# The window is mapped before its first paint, and may not yet be readable: the picture is
# taken again until it shows more than a plain fill (a painted window has its face, text,
# fields and buttons).
painted=
for _ in $(seq 1 100); do
  if import -window "$id" "$shot" 2>/dev/null &&
    [ "$(identify -format %k "$shot" 2>/dev/null || echo 0)" -gt 8 ]; then
    painted=1
    break
  fi
  sleep 0.1
done
if [ -z "$painted" ]; then
  import -window "$id" "$shot" ||
    { echo "Zelmo's window could not be read from display $DISPLAY" >&2; exit 1; }
  say "the window did not paint within 10 seconds; $shot shows it as it was"
fi
# Closed as the user closes it: the program writes its settings and the current equation
# and ends by itself.
wine taskkill /IM Zelmo.exe >/dev/null 2>&1 </dev/null || true
for _ in $(seq 1 300); do
  kill -0 "$zelmo_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$zelmo_pid" 2>/dev/null; then
  echo "Zelmo did not end after its close" >&2
  exit 1
fi
echo "Zelmo ran on display $DISPLAY; its window is in $shot"
