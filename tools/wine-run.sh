#!/usr/bin/env bash
# ctest's emulator for the Windows build: runs a Windows program under the Wine session that
# tools/test.sh started (WINEPREFIX and DISPLAY come from it).
if [ -z "${WINEPREFIX:-}" ]; then
  echo "wine-run.sh: no Wine session; run the tests through tools/test.sh" >&2
  exit 2
fi
# A test program writes its result to ZELMO_TEST_RESULT_FILE just before it ends itself. Wine
# now and then crashes such a process in its own teardown after that (the status of a signal):
# the result the program wrote is then its verdict, and the crash is said on stderr.
result=$(mktemp)
export ZELMO_TEST_RESULT_FILE="Z:${result//\//\\}"
wine "$@"
status=$?
if [ "$status" -gt 128 ] && [ -s "$result" ]; then
  echo "wine-run.sh: Wine ended the program with status $status after it had given its result" >&2
  status=$(head -n 1 "$result" | tr -dc 0-9)
  status=${status:-1}
fi
rm -f "$result"
exit "$status"
