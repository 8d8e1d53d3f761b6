#!/usr/bin/env bash
# Conflict copies of a synced diary from the command line, run by the built program without a
# display: --conflicts lists "YYYY/MM/DD<TAB>copy" and ends with 1 (0 when none, 2 on an
# error); --search finds words of every version and shows the day once; --rebuild-site moves
# made files' copies to the History and never links a copy; and the commands that only read
# (--conflicts, --search, --on-this-day, --stats, --check-site, --export-text) leave the diary
# folder byte for byte as it was (a checksum list before and after).
# Usage: conflicts_command.sh path/to/zeruriru4
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-conflicts.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
d="$work/diary/Diary"
mkdir -p "$work/program" "$d/2026_12" "$d/2026_11"
cp "$exe" "$work/program/zeruriru4"
run() { # ARGS...: status in $code, stdout in $work/out, stderr in $work/err
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" "$@" >"$work/out" 2>"$work/err"
  code=$?
  set -e
}
page() { # FILE TITLE BODY: a day page as the program writes it (ASCII text)
  printf '<HTML>\r\n<HEAD>\r\n<TITLE>%s</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">%s<BR>\r\n</BODY>\r\n</HTML>\r\n' \
    "$2" "$3" >"$1"
}
run --conflicts
[ "$code" -eq 2 ] && grep -qF '設定ファイルがありません' "$work/err" || fail "no settings: $code $(cat "$work/err")"

printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"
page "$d/2026_11/11_20.html" November walk
page "$d/2026_12/12_02.html" Home 'homeword both'
run --rebuild-site
[ "$code" -eq 0 ] || fail "--rebuild-site: $code $(cat "$work/err")"
run --conflicts
[ "$code" -eq 0 ] && [ ! -s "$work/out" ] || fail "no copies: $code $(cat "$work/out" "$work/err")"
run --conflicts extra
[ "$code" -eq 2 ] || fail "a word --conflicts does not take: $code"

# The same day saved on two computers, in three engines' words, and a page git left marked.
page "$d/2026_12/12_02.sync-conflict-20261214-192915-XWEC5YD.html" Laptop 'laptopword both'
page "$d/2026_12/12_02 (conflicted copy taro 2026-12-14 101112).html" Phone phoneword
page "$d/2026_11/11_20 (conflict resolution notes).html" Notes notes
printf '<HTML>\r\n<BODY>\r\n<<<<<<< HEAD\r\nours<BR>\r\n=======\r\ntheirs<BR>\r\n>>>>>>> abc123\r\n</BODY>\r\n</HTML>\r\n' \
  >"$d/2026_12/12_05.html"
# A calendar page that lost the sync: made files need no question.
cp "$d/m_26_12.html" "$d/m_26_12.sync-conflict-20261214-192915-XWEC5YD.html"
cp "$d/m_26_12.html" "$work/calendar-copy"

sums() { (cd "$work/diary" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before=$(sums)
run --conflicts
[ "$code" -eq 1 ] || fail "copies: exit $code $(cat "$work/err")"
expected=$(printf '%s\t%s\n' \
  2026/12/02 'Diary/2026_12/12_02 (conflicted copy taro 2026-12-14 101112).html' \
  2026/12/02 'Diary/2026_12/12_02.sync-conflict-20261214-192915-XWEC5YD.html' \
  2026/12/05 'Diary/2026_12/12_05.html')
[ "$(cat "$work/out")" = "$expected" ] || fail "the list: $(cat "$work/out")"
grep -qF '1 個' "$work/err" || fail "the made file's copy is not counted: $(cat "$work/err")"

# Words of every version; the day once.
run --search laptopword
[ "$code" -eq 0 ] && [ "$(cut -f1 "$work/out")" = 2026/12/02 ] || fail "a word of the copy: $code $(cat "$work/out")"
run --search phoneword
[ "$code" -eq 0 ] && [ "$(cut -f1 "$work/out")" = 2026/12/02 ] || fail "a word of the other copy: $(cat "$work/out")"
run --search both
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -qF 'homeword' "$work/out" || fail "the day once, its own page's hit: $(cat "$work/out")"
run --search theirs
[ "$(cut -f1 "$work/out")" = 2026/12/05 ] || fail "the other side of git's markers: $(cat "$work/out")"

# Reading commands write nothing into the diary folder.
run --on-this-day 12/02
run --stats 2026
run --check-site
grep -qF 'm_26_12.sync-conflict-20261214-192915-XWEC5YD.html' "$work/out" || fail "the site check lists no copy: $(cat "$work/out")"
run --export-text "$work/export"
[ "$before" = "$(sums)" ] || fail "a reading command changed the diary folder: $(diff <(echo "$before") <(sums))"
[ -z "$(find "$work/diary" -name '*.tmp' -o -name '.~*' | head -1)" ] || fail "a temporary file was left"

# --rebuild-site: the calendar's copy goes to the History, the calendar links no copy.
run --rebuild-site
[ "$code" -eq 0 ] || fail "--rebuild-site with a copy: $code $(cat "$work/err")"
[ ! -e "$d/m_26_12.sync-conflict-20261214-192915-XWEC5YD.html" ] || fail "the calendar's copy stayed"
cmp -s "$work/calendar-copy" "$(find "$work/program/History/site/m_26_12.html" -type f | head -1)" ||
  fail "the copy is not in the History byte for byte"
! grep -q 'conflict' "$d/m_26_12.html" || fail "the calendar links a copy"
[ -f "$d/2026_12/12_02.sync-conflict-20261214-192915-XWEC5YD.html" ] || fail "a day's copy was moved"
echo PASS
