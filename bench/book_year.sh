#!/usr/bin/env bash
# A year of one page a day (365 days, 1-3 KB each) as a 縦書き A5 book, the whole command; ten
# years as one A5 縦書き book, with the peak memory of the whole process tree (the program and
# every Chromium process, PSS summed, sampled every half second); and the Markdown copy of
# thirty years. Targets: the year's book in under 10 s and under 3 MB, ten years in under 120 s
# and 1.5 GB, the Markdown in under 3 s.
# Usage: bench/book_year.sh build/src/zeruriru4 [RUNS] [YEARS...]   (default YEARS: 1 10 30)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
runs=${2:-3}
shift $(($# < 2 ? $# : 2))
years_list=("$@")
[ ${#years_list[@]} -gt 0 ] || years_list=(1 10 30)
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-bookyear.XXXXXX")
trap 'rm -rf "$work"' EXIT
for years in "${years_list[@]}"; do
  python3 "$here/make_lifetime_diary.py" "$work/diary$years" "$years" >/dev/null
  mkdir -p "$work/program$years"
  cp "$exe" "$(dirname "$exe")/libzeruriru4-window.so" "$work/program$years/"
  printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary$years" >"$work/program$years/kovrane4.ini"
done
# The PSS of a process and all its descendants, in kB.
tree_pss() {
  local pids=("$1") all=() p
  while [ ${#pids[@]} -gt 0 ]; do
    p=${pids[0]}
    pids=("${pids[@]:1}")
    all+=("$p")
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null || true); do pids+=("$c"); done
  done
  for p in "${all[@]}"; do
    # A process may end between the two looks.
    sed -n 's/^Pss: *\([0-9]*\) kB/\1/p' /proc/"$p"/smaps_rollup 2>/dev/null || true
  done | awk '{ s += $1 } END { print s + 0 }'
}
# BOOK YEARS: seconds, bytes, pages and the peak PSS of the tree.
book() {
  local s e pid peak=0 now
  s=$(date +%s.%N)
  "$work/program$2/zeruriru4" --book "$1" >/dev/null 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    now=$(tree_pss "$pid")
    [ "$now" -le "$peak" ] || peak=$now
    sleep 0.5
  done
  wait "$pid"
  e=$(date +%s.%N)
  echo "book of $2 year(s): $(echo "$e - $s" | bc) s, $(stat -c %s "$1") bytes," \
    "$(pdfinfo "$1" | sed -n 's/^Pages: *//p') pages, peak PSS of the tree $((peak / 1024)) MB"
}
for years in "${years_list[@]}"; do
  [ "$years" -le 10 ] || continue
  for _ in $(seq "$runs"); do book "$work/book$years.pdf" "$years"; done
done
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }
for years in "${years_list[@]}"; do
  [ "$years" -eq 30 ] || continue
  for _ in $(seq "$runs"); do
    rm -rf "$work/text"
    echo "Markdown of 30 years: $(seconds "$work/program30/zeruriru4" --export-text "$work/text") s"
  done
done
