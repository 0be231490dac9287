#!/usr/bin/env bash
# Zelmo minimised and restored under a window manager (openbox), as on a desktop: a Wine
# session of its own on a display of its own, whose windows the manager manages. The test
# program minimises the window and asks, by a file in the handshake folder, for the restore,
# which xdotool makes as a taskbar does (the manager maps the window again and gives it the
# keyboard); the file gone tells the test it was made. Exits 77 (skipped) where the manager
# or xdotool is missing.
#   window_manager_test.sh SOURCE_DIR SESSION_DIR TEST_PROGRAM
set -u
source_dir=$1
session=$2
program=$3
for tool in openbox xdotool xprop Xvfb wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (tools/setup.sh installs it)"
    exit 77
  fi
done

# shellcheck source=../../tools/wine-session.sh
source "$source_dir/tools/wine-session.sh"
wine_session_start "$session" display || exit 77
openbox --sm-disable >"$session/openbox.log" 2>&1 &
manager=$!
stop() {
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
  wine_session_stop
}
trap stop EXIT
# The manager is there once it has named itself on the root window.
for _ in $(seq 1 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d Y /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1

handshake=$session/handshake
rm -rf "$handshake"
mkdir -p "$handshake"
export ZELMO_WM_HANDSHAKE="Z:${handshake//\//\\}"
"$source_dir/tools/wine-run.sh" "$program" --gtest_filter='Keyboard.TheKeyboardComesBackAfterAWindowManagerRestores' &
test=$!
while kill -0 "$test" 2>/dev/null; do
  if [ -f "$handshake/restore" ]; then
    # --sync: back only once the manager has given the window the keyboard, so that the
    # test, told by the file gone, finds the manager's work done and not still on its way.
    xdotool search --name '^Zelmo$' windowactivate --sync >/dev/null 2>&1
    rm -f "$handshake/restore"
  fi
  sleep 0.05
done
wait "$test"
