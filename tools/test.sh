#!/usr/bin/env bash
# The whole test run: installs what is missing (Debian packages), builds the native, the
# sanitizer and fuzzing, and the Windows configurations, and runs every test natively and
# under Wine on a virtual display of its own. Ends with one summary line.
#
#   tools/test.sh             everything
#   ZELMO_FUZZ_SECONDS=N      how long the fuzzer runs (default 60)
#   ZELMO_SKIP_SANITIZERS=1   leave out the clang sanitizer and fuzzing build
#   ZELMO_BUILD_ROOT=DIR      where the three build folders go (default build)
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8

bash tools/setup.sh || { echo "setup failed"; exit 1; }

passed=0
failed=0
problems=()

# Runs ctest in a build folder and adds its counts to the totals.
run_ctest() {
  local name=$1 dir=$2
  shift 2
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@") 2>&1 | tee "$log"
  local line
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    problems+=("$name: ctest gave no summary")
    failed=$((failed + 1))
    return
  fi
  local f t
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
  t=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/')
  passed=$((passed + t - f))
  failed=$((failed + f))
  [ "$f" -eq 0 ] || problems+=("$name: $f of $t failed")
}

# Configures with one of the presets of CMakePresets.json into dir, and builds.
build() {
  local name=$1 preset=$2 dir=$3
  shift 3
  echo "=== $name: configure and build"
  if ! cmake --preset "$preset" -B "$dir" "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"
    problems+=("$name: configure failed")
    failed=$((failed + 1))
    return 1
  fi
  if ! cmake --build "$dir" -j"$jobs"; then
    problems+=("$name: build failed")
    failed=$((failed + 1))
    return 1
  fi
}

out=${ZELMO_BUILD_ROOT:-build}
mkdir -p "$out"

if build native native "$out/native"; then
  echo "=== native: tests"
  run_ctest native "$out/native"
fi

if [ -z "${ZELMO_SKIP_SANITIZERS:-}" ]; then
  if build sanitizers fuzz "$out/fuzz" -DZELMO_FUZZ_SECONDS="${ZELMO_FUZZ_SECONDS:-60}"; then
    echo "=== sanitizers and fuzzing: tests"
    run_ctest sanitizers "$out/fuzz"
  fi
fi

if build windows win "$out/win"; then
  echo "=== windows: tests under Wine"
  # A print server of our own with a PDF printer for the printing tests (they skip without).
  # shellcheck source=cups-session.sh
  source tools/cups-session.sh
  if cups_session_start "$out/win/cups"; then
    export ZELMO_PDF_DIR="Z:${CUPS_SESSION_PDF_DIR//\//\\}"
  fi
  # shellcheck source=wine-session.sh
  source tools/wine-session.sh
  wine_session_start "$out/win/wine" display
  trap 'wine_session_stop; cups_session_stop' EXIT
  # The window tests also take pictures of the main pages for the documentation.
  shots=$(cd "$out/win" && pwd)/screenshots
  mkdir -p "$shots"
  export ZELMO_SCREENSHOTS="Z:${shots//\//\\}"
  # Each test runs once: the window tests wait for what they check (the message handled, the
  # screen drawn, the file written), so a loaded machine makes them slower, not flaky.
  # At most four Wine programs side by side: Wine itself now and then crashes a process on
  # its way out when many start and end at once (never seen at two).
  local_jobs=$jobs
  [ "$jobs" -gt 4 ] && jobs=4
  run_ctest windows "$out/win"
  jobs=$local_jobs
  wine_session_stop
  cups_session_stop
  trap - EXIT
  # A printed page for the documentation, rendered from the graph job's PDF.
  printed="$out/win/tests/gui/pdf-results/Graph.pdf"
  [ -f "$printed" ] && pdftoppm -png -r 50 -singlefile "$printed" "$shots/printed-graph"
  for picture in "$shots"/*.bmp; do
    [ -e "$picture" ] && convert "$picture" "${picture%.bmp}.png" && rm -f "$picture"
  done
fi

for p in "${problems[@]}"; do echo "problem: $p"; done
echo "Total: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "${#problems[@]}" -eq 0 ]
