#!/usr/bin/env bash
# The built program answers `--search WORD` from the command line, with no display: the days
# that hold the word, newest first, as date, title and line; exit 0 when found, 1 when not, 2
# with nothing to search.
# Usage: search_command.sh path/to/zeruriru4
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-search-command.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program" "$work/diary/Diary/2002_06"
cp "$exe" "$work/program/zeruriru4"
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"
page() { # DAY TITLE BODY: a day page of June 2002 as the diary writes it, in Shift-JIS
  printf '<HTML>\r\n<HEAD>\r\n<TITLE>%s</TITLE>\r\n<!---->\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">%s<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' \
    "$2" "$3" | iconv -f UTF-8 -t CP932 >"$work/diary/Diary/2002_06/06_$1.html"
}
page 14 '雨の日' '学校へ行った'
page 15 'ガッコウ' '晴れ'
page 16 '休み' '家にいた'

set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$work/program/zeruriru4" --search がっこう 2>"$work/err")
code=$?
set -e
[ $code -eq 0 ] || fail "exit $code for a word that is there: $(cat "$work/err")"
want=$'2002/06/15\tガッコウ\t晴れ' # 学校 is another word
[ "$out" = "$want" ] || fail "unexpected answer:"$'\n'"$out"$'\n'"wanted:"$'\n'"$want"

set +e
out=$("$work/program/zeruriru4" --search 学校 2>/dev/null)
code=$?
set -e
[ $code -eq 0 ] && [ "$out" = $'2002/06/14\t雨の日\t学校へ行った' ] || fail "学校: exit $code, $out"

set +e
"$work/program/zeruriru4" --search ありえない言葉 >/dev/null 2>&1
code=$?
"$work/program/zeruriru4" --search >/dev/null 2>"$work/err"
code2=$?
set -e
[ $code -eq 1 ] || fail "a word that is nowhere: exit $code"
[ $code2 -eq 2 ] || fail "no word: exit $code2"
grep -q '検索する言葉を指定してください' "$work/err" || fail "no word: $(cat "$work/err")"

# The same day in other years, and a year's figures.
mkdir -p "$work/diary/Diary/2001_06"
printf '<HTML>\r\n<HEAD>\r\n<TITLE>去年</TITLE>\r\n<!---->\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">一年前<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' |
  iconv -f UTF-8 -t CP932 >"$work/diary/Diary/2001_06/06_15.html"
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" --on-this-day 06/15 2>"$work/err")
code=$?
set -e
[ $code -eq 0 ] && [ "$out" = $'2002/06/15\tガッコウ\t晴れ\n2001/06/15\t去年\t一年前' ] ||
  fail "--on-this-day 06/15: exit $code, $out $(cat "$work/err")"
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" --stats 2002 2>"$work/err")
code=$?
"$work/program/zeruriru4" --stats 02 >/dev/null 2>"$work/err"
code2=$?
"$work/program/zeruriru4" --on-this-day 07/04 >/dev/null 2>&1
code3=$?
set -e
[ $code -eq 0 ] || fail "--stats 2002: exit $code $(cat "$work/err")"
[ "$(head -3 <<<"$out")" = $'日数\t3\n文字数\t21\n最長連続\t3' ] || fail "--stats 2002: $out"
grep -qxF $'2002/06\t3\t21' <<<"$out" || fail "--stats 2002 lacks June: $out"
[ "$(wc -l <<<"$out")" -eq 15 ] || fail "--stats 2002 is not 3 + 12 lines: $out"
[ $code2 -eq 2 ] && grep -qF '年は YYYY で指定してください: 02' "$work/err" || fail "--stats 02: exit $code2 $(cat "$work/err")"
[ $code3 -eq 1 ] || fail "--on-this-day 07/04 (no page): exit $code3"

# The diary as Markdown, a file a day, beside the diary.
set +e
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" --export-text "$work/copy" --from 2002/06/15 2>"$work/err")
code=$?
set -e
[ $code -eq 0 ] || fail "--export-text: exit $code $(cat "$work/err")"
[ "$(cat "$work/copy/2002/06/2002-06-15.md")" = $'# 2002/06/15 (土) ガッコウ\n\n晴れ' ] ||
  fail "--export-text wrote: $(cat "$work/copy/2002/06/2002-06-15.md")"
[ "$(find "$work/copy" -name '*.md' | wc -l)" -eq 2 ] || fail "--export-text wrote $(find "$work/copy" -name '*.md')"

# A page from outside holding ESC, BEL, NUL and SUB bytes: the terminal is shown the escapes,
# never the bytes, which would recolour or retitle it.
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
printf '<HTML>\r\n<HEAD>\r\n<TITLE>\033]0;%s\007</TITLE>\r\n<!---->\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">%s\033[31m%s\000\032%s<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' \
  "$(sjis 乗っ取り)" "$(sjis 制御)" "$(sjis 赤)" "$(sjis 字)" >"$work/diary/Diary/2002_06/06_20.html"
# (CP932 as Windows reads it maps the byte 1A to U+001C.)
want=$'2002/06/20\t\\x1b]0;乗っ取り\\x07\t制御\\x1b[31m赤\\x00\\x1c字'
for args in "--search 制御" "--on-this-day 06/20"; do
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" $args >"$work/out" 2>"$work/err"
  code=$?
  set -e
  [ $code -eq 0 ] || fail "$args: exit $code $(cat "$work/err")"
  ! LC_ALL=C grep -qP '[\x00-\x08\x0b-\x1f\x7f]' "$work/out" || fail "$args printed control bytes: $(od -c "$work/out")"
  [ "$(cat "$work/out")" = "$want" ] || fail "$args: $(cat "$work/out")"
done
echo PASS
