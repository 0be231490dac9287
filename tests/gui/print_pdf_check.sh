#!/usr/bin/env bash
# Reads back the PDFs that zelmo_pdf_tests printed: every NAME.pdf of the results folder must
# hold, as pdftotext lays the pages out, the lines of NAME.expect in their order, each within
# a line of its own; runs of blanks count as one blank, so the columns of a printed row read
# as one line, and "<new page>" stands for a page end. Exits 77 (skipped) when nothing
# was printed, as on machines without a print server.
#   print_pdf_check.sh RESULTS_DIR
set -u
results=$1

shopt -s nullglob
expects=("$results"/*.expect)
if [ "${#expects[@]}" -eq 0 ]; then
  echo "no printed PDFs in $results (no print server in this run)"
  exit 77
fi
if ! command -v pdftotext >/dev/null; then
  echo "pdftotext is missing"
  exit 77
fi

status=0
for expect in "${expects[@]}"; do
  name=$(basename "$expect" .expect)
  pdf="$results/$name.pdf"
  if ! text=$(pdftotext -layout "$pdf" - 2>&1); then
    echo "$name: pdftotext failed: $text"
    status=1
    continue
  fi
  # Page ends become a line of their own; the PostScript fonts name "-" so that it reads
  # back as a soft hyphen.
  text=$(printf '%s\n' "$text" | sed 's/\xc2\xad/-/g; s/\f/\n<new page>\n/g' | tr -s ' \t' ' ' |
    sed 's/^ //; s/ $//')
  mapfile -t lines <<<"$text"
  at=0
  while IFS= read -r wanted; do
    found=
    while [ "$at" -lt "${#lines[@]}" ]; do
      at=$((at + 1))
      if [[ "${lines[at - 1]}" == *"$wanted"* ]]; then found=1; break; fi
    done
    if [ -z "$found" ]; then
      echo "$name: \"$wanted\" is not on the printed pages where expected"
      status=1
      break
    fi
  done <"$expect"
  [ -z "$found" ] || echo "$name: every text found in order"
done
if [ "$status" -ne 0 ]; then
  echo "--- the pages as read back:"
  for pdf in "$results"/*.pdf; do echo "== $pdf"; pdftotext -layout "$pdf" - | sed '/^\s*$/d'; done
fi
exit "$status"
