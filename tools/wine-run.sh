#!/usr/bin/env bash
# ctest's emulator for the Windows build: runs a Windows program under the Wine session that
# tools/test.sh started (WINEPREFIX and DISPLAY come from it).
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: no Wine session; run the tests through tools/test.sh" >&2
  exit 2
fi
exec wine "$@"
