#!/usr/bin/env bash
# Ctrl+C, SIGTERM or a closed terminal stop the built program while it makes a book: sent to
# the program alone or to its whole process group (as a terminal sends Ctrl+C), each ends
# every Chromium process at once, leaves no temporary profile, draft or part file, keeps the
# old book as it was and exits with 128 + the signal after saying so.
# Usage: book_signals.sh path/to/zeruriru4    (exit 77: Chromium missing)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for tool in chromium python3 setsid; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-signals.XXXXXX")
# The processes whose command line names this test's folder (the pattern is read from a file,
# so that grep does not find itself); whatever is left is ended by its own process id.
printf '%s\n' "$work/" >"$work.pattern"
leftovers() { grep -lsF -f "$work.pattern" /proc/[0-9]*/cmdline | sed 's|/proc/\([0-9]*\)/cmdline|\1|' || true; }
printf '%s\n' "$work/tmp/" >"$work.chromium"
chromium_runs() { grep -qsF -f "$work.chromium" /proc/[0-9]*/cmdline; }
cleanup() {
  for p in $(leftovers); do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work" "$work.pattern" "$work.chromium"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program" "$work/out" "$work/tmp"
cp "$exe" "$work/program/zeruriru4"
cp "$(dirname "$exe")/libzeruriru4-window.so" "$work/program/" # it joins the parts
# A year of days: Chromium takes seconds over it, long enough to be stopped.
python3 "$here/../../bench/make_lifetime_diary.py" "$work/diary" 1 >/dev/null
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"
printf 'the book of last year' >"$work/out/book.pdf"

# SIGNAL WHO EXIT: WHO is "process" or "group".
stop_case() {
  local signal=$1 who=$2 want=$3 pid code i
  # Started in the background of a script, as a terminal's job control would not: SIGINT comes
  # in ignored, and the program still stops on it.
  TMPDIR="$work/tmp" setsid "$work/program/zeruriru4" --book "$work/out/book.pdf" --force \
    >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  for i in $(seq 600); do
    chromium_runs && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  chromium_runs || fail "$signal: Chromium never started"
  sleep 0.5
  if [ "$who" = group ]; then kill -s "$signal" -- "-$pid"; else kill -s "$signal" "$pid"; fi
  set +e
  wait "$pid"
  code=$?
  set -e
  [ "$code" -eq "$want" ] || fail "$signal to the $who: exit $code, not $want: $(cat "$work/stderr")"
  grep -qF '中断しました' "$work/stderr" || fail "$signal to the $who: not said: $(cat "$work/stderr")"
  sleep 1
  [ -z "$(leftovers)" ] || fail "$signal to the $who: left running: $(leftovers | xargs -r ps -o pid,args -p)"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$signal to the $who: left in the temporary folder: $(ls -A "$work/tmp")"
  [ "$(ls -A "$work/out")" = book.pdf ] || fail "$signal to the $who: left beside the book: $(ls -A "$work/out")"
  [ "$(cat "$work/out/book.pdf")" = 'the book of last year' ] || fail "$signal to the $who: the old book changed"
}

stop_case INT process 130
stop_case INT group 130
stop_case TERM process 143
stop_case TERM group 143
stop_case HUP group 129
echo PASS
