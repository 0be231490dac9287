#!/usr/bin/env bash
# Installs, from Debian's packages only, what building and running or testing Zelmo needs on
# a Debian 12 machine. Safe to run again: it installs only what is missing.
#
#   tools/setup.sh            everything: building, running and every test (tools/test.sh)
#   tools/setup.sh run        what building and starting the program needs (tools/run.sh)
#   tools/setup.sh --list [run]   print the packages of that set, one a line; install nothing
set -euo pipefail

# Building the Windows programs and running them under Wine, on a desktop or on a virtual
# display with a screenshot.
run_packages=(
  build-essential cmake ninja-build
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  wine wine32:i386 fonts-wine xvfb xauth xdotool imagemagick fonts-liberation
)
# The tests on top: GoogleTest, the benchmarks, the sanitizers, the installer, the print
# server the printing tests start, and the tools that read their results back.
test_packages=(
  pkg-config googletest libgtest-dev libbenchmark-dev libmuparser-dev
  clang libclang-rt-14-dev
  x11-utils openbox
  nsis
  cups printer-driver-cups-pdf poppler-utils libcups2:i386
  python3-sympy
)

list=
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
case "${1:-}" in
  run) packages=("${run_packages[@]}") ;;
  "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [--list] [run]" >&2; exit 2 ;;
esac
if [ -n "$list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ] || [ -n "${need_update:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
fi
if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  # Without the packages' recommendations: Wine's would bring a print server along.
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
