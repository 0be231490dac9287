#!/bin/bash
# Runs a Windows program under Wine in a throwaway copy of the test session's prefix, with a
# wineserver of its own, so that a test may take the system apart (remove one of its
# programs) without touching the prefix the other tests share. The copy shares the Windows
# folder's files with the session's prefix by hard links, which a removal in the copy only
# unlinks; the registry, the .ini files and the rest of drive C: are copied. Everything
# started here is ended by its own prefix's wineserver -k; the copy is removed at the end.
#   throwaway-prefix.sh PROGRAM.exe [ARGUMENTS...]
set -eu
if [ -z "${WINEPREFIX:-}" ] || [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
  echo "throwaway-prefix: no Wine session prefix (run inside tools/wine-session.sh)" >&2
  exit 1
fi
session=$WINEPREFIX
# Beside the session's prefix, on its file system, where hard links can be made.
base=$(mktemp -d "$(dirname "$session")/throwaway.XXXXXX")
copy=$base/prefix
finish() {
  WINEPREFIX=$copy wineserver -k 2>/dev/null || true
  rm -rf "$base"
}
trap finish EXIT

mkdir -p "$copy/drive_c"
cp -a "$session/dosdevices" "$session"/*.reg "$session/.update-timestamp" "$copy/"
cp -al "$session/drive_c/windows" "$copy/drive_c/windows" 2>/dev/null || {
  rm -rf "$copy/drive_c/windows"
  cp -a "$session/drive_c/windows" "$copy/drive_c/windows"
}
for ini in "$copy"/drive_c/windows/*.ini; do
  if [ -f "$ini" ]; then cp --remove-destination "$session/drive_c/windows/$(basename "$ini")" "$ini"; fi
done
# The other tests work in drive C: meanwhile: a file one of them removes while it is copied
# is no loss to this copy, and must not end the test before it starts.
for entry in "$session/drive_c"/*; do
  name=$(basename "$entry")
  [ "$name" = windows ] || cp -a "$entry" "$copy/drive_c/" 2>/dev/null || true
done

export WINEPREFIX=$copy
wineserver -p
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
wine rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null || true
ZELMO_THROWAWAY_PREFIX=1 wine "$@"
