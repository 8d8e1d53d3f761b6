#!/usr/bin/env bash
# A year of one page a day (365 days, 1-3 KB each) as a 縦書き A5 book, the whole command,
# and the Markdown copy of thirty years. Targets: the book in under 20 s and under 3 MB, the
# Markdown in under 3 s.
# Usage: bench/book_year.sh build/src/zeruriru4 [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
runs=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-bookyear.XXXXXX")
trap 'rm -rf "$work"' EXIT
for years in 1 30; do
  python3 "$here/make_lifetime_diary.py" "$work/diary$years" "$years" >/dev/null
  mkdir -p "$work/program$years"
  cp "$exe" "$(dirname "$exe")/libzeruriru4-window.so" "$work/program$years/"
  printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary$years" >"$work/program$years/kovrane4.ini"
done
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
for _ in $(seq "$runs"); do
  echo "book of a year: $(seconds "$work/program1/zeruriru4" --book "$work/book.pdf") s," \
    "$(stat -c %s "$work/book.pdf") bytes, $(pdfinfo "$work/book.pdf" | sed -n 's/^Pages: *//p') pages"
done
for _ in $(seq "$runs"); do
  rm -rf "$work/text"
  echo "Markdown of 30 years: $(seconds "$work/program30/zeruriru4" --export-text "$work/text") s"
done
