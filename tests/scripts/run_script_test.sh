#!/usr/bin/env bash
# The run script's choices, tested on the scripts themselves.
#
#   run_script_test.sh packages        the run set holds what starting Zelmo needs and none of
#                                      the test stack; the whole set holds the run set
#   run_script_test.sh run BUILD_DIR   a headless run of tools/run.sh with the program of the
#                                      Windows build in BUILD_DIR, twice, in a scratch home
#                                      whose prefix an older run script left unmanaged: the
#                                      prefix comes out managed, the home is a drive of it,
#                                      the screenshot is taken and Zelmo is closed as a user
#                                      closes it (its settings say it ended in order)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

packages() {
  local run all p
  run=$(bash "$root/tools/setup.sh" --list run) || { fail "setup.sh --list run"; return; }
  all=$(bash "$root/tools/setup.sh" --list) || { fail "setup.sh --list"; return; }
  for p in wine wine32:i386 xvfb xdotool imagemagick cmake ninja-build g++-mingw-w64-i686-posix; do
    grep -qx "$p" <<<"$run" || fail "the run set lacks $p"
  done
  for p in clang nsis googletest libgtest-dev libbenchmark-dev libmuparser-dev cups \
      printer-driver-cups-pdf poppler-utils; do
    grep -qx "$p" <<<"$run" && fail "the run set installs $p, which only the tests need"
    grep -qx "$p" <<<"$all" || fail "the whole set lacks $p"
  done
  while read -r p; do
    grep -qx "$p" <<<"$all" || fail "the whole set lacks $p of the run set"
  done <<<"$run"
  bash "$root/tools/setup.sh" --list bogus >/dev/null 2>&1 && fail "setup.sh took an unknown set"
}

# A value of the prefix's user registry, as Wine writes it to user.reg.
registry_value() {
  local prefix=$1 key=$2 name=$3
  # Through the environment: awk would read the backslashes of -v values as escapes.
  KEY="[$key]" NAME="\"$name\"=" awk '
    index($0, ENVIRON["KEY"]) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, ENVIRON["NAME"]) == 1 {
      print substr($0, length(ENVIRON["NAME"]) + 1) }' "$prefix/user.reg"
}

run() {
  local build=$1 scratch
  scratch=$(mktemp -d /tmp/zelmo-run-test.XXXXXX)
  local home="$scratch/home" zelmo="$scratch/zelmo" prefix="$scratch/zelmo/wine/prefix"
  mkdir -p "$home"
  # The prefix as the run script of before left it: made for the tests, unmanaged.
  (
    # shellcheck source=../../tools/wine-session.sh
    source "$root/tools/wine-session.sh"
    wine_session_start "$zelmo/wine"
    wine_session_stop
  ) >/dev/null 2>&1
  [ "$(registry_value "$prefix" 'Software\\Wine\\X11 Driver' Managed)" = '"N"' ] ||
    fail "the older prefix was not unmanaged to begin with"

  local n
  for n in 1 2; do
    local log="$scratch/run$n.log" shot="$scratch/shot$n.png"
    env -u DISPLAY -u WINEPREFIX -u WINEARCH -u WINEDEBUG -u WINEDLLOVERRIDES \
      HOME="$home" ZELMO_HOME="$zelmo" ZELMO_PROGRAM="$build" ZELMO_SCREENSHOT="$shot" CI=1 \
      bash "$root/tools/run.sh" >"$log" 2>&1 </dev/null
    local status=$?
    if [ "$status" -ne 0 ]; then
      fail "run $n: tools/run.sh exited with $status"
      sed 's/^/    /' "$log"
      continue
    fi
    [ -s "$shot" ] || fail "run $n: no screenshot in $shot"
    # The painted window, not the plain fill it has before its first paint.
    [ "$(identify -format %k "$shot" 2>/dev/null || echo 0)" -gt 8 ] ||
      fail "run $n: the screenshot shows no painted window"
    grep -q "its window is in $shot" "$log" || fail "run $n: the run did not say where the picture is"
    [ "$(registry_value "$prefix" 'Software\\Wine\\X11 Driver' Managed)" = '"Y"' ] ||
      fail "run $n: the prefix is not managed by the window manager"
    [ "$(readlink "$prefix/dosdevices/h:")" = "$home" ] || fail "run $n: H: is not the home folder"
    # Ended as File > Close ends it: the settings say so and name the file it had open.
    [ "$(registry_value "$prefix" 'Software\\Brenhold\\VOK' Open)" = 'dword:00000001' ] ||
      fail "run $n: Zelmo was not closed in order (\"Open\" is not 1)"
    registry_value "$prefix" 'Software\\Brenhold\\VOK' File | grep -q 'program\\\\VOK.eqn"$' ||
      fail "run $n: the settings do not name the sample library"
    [ -f "$zelmo/program/VOK.eqn" ] || fail "run $n: the sample library was not put beside Zelmo"
    # The help beside it, as the file and as the page Help Topics opens without a viewer.
    [ -f "$zelmo/program/Zelmo.hlp" ] && [ -f "$zelmo/program/Zelmo.htm" ] ||
      fail "run $n: the help file and its page were not put beside Zelmo"
  done
  grep -q 'making the Wine prefix' "$scratch/run2.log" && fail "the second run made the prefix anew"
  rm -rf "$scratch"
}

case "${1:-}" in
  packages) packages ;;
  run) run "$2" ;;
  *) echo "usage: run_script_test.sh packages | run BUILD_DIR" >&2; exit 2 ;;
esac
[ "$failures" -eq 0 ] && echo "the run script's choices hold"
[ "$failures" -eq 0 ]
