#!/usr/bin/env bash
# The real program under Xvfb reads day pages edited by hand as their text: in lower-case
# markup, saved by another editor as UTF-8, with line ends of two kinds, with an indented
# title, in UTF-8 under a Shift_JIS meta. Read with 読む and saved with 保存 → 日記, each page
# keeps every word, holds no tag as text, and is Shift-JIS again. Then 以前の版 puts the last
# hand-written page back, byte for byte.
# Usage: hand_edited_pages.sh path/to/zeruriru4    (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
e2e_setup "$exe"
command -v iconv >/dev/null || e2e_fail "iconv is missing"

READ_SQUARE=(190 60) # Label5_1
e2e_write_settings 1500 1500
page=$(e2e_day_page "$(date +%F)")
mkdir -p "$(dirname "$page")"

lower_case=$'<html>\r\n<head>\r\n<title>手で直した日</title>\r\n<!--晴れ-->\r\n</head>\r\n<body bgcolor="#ffffff">\r\n<p>朝は雨&amp;風。<br>\r\n昼から<b>晴れ</b>た。</p>\r\n<p><a href="http://example.com/">写真の場所</a></p>\r\n</body>\r\n</html>\r\n'
utf8=$'<!DOCTYPE html>\n<html lang="ja">\n<head>\n<meta charset="utf-8">\n<title>ＵＴＦの日</title>\n</head>\n<body>\n<p>髙橋さんと①番線で会った。</p>\n<p>～また明日～</p>\n</body>\n</html>\n'

# read_and_save NAME: starts the program on the page in place, reads the day, saves it.
read_and_save() {
  e2e_log "$1: 読む, then 保存 → 日記"
  e2e_start_program
  e2e_click "${READ_SQUARE[@]}"
  sleep 0.5
  e2e_click "${E2E_SAVE_SQUARE[@]}"
  e2e_click "${E2E_DIARY_TILE[@]}"
  e2e_answer_box '上書きの確認' Return
  sleep 0.5
  e2e_end_program TERM
}

# expect_page NAME WORD...: the saved page is ours, holds each word and no markup as text.
expect_page() {
  local name=$1 text
  shift
  text=$(e2e_decode "$page" | tr -d '\r') || e2e_fail "$name: the saved page is not Shift-JIS"
  grep -qF 'charset=Shift_JIS' <<<"$text" || e2e_fail "$name: not our own page:"$'\n'"$text"
  for word in "$@"; do
    grep -qF "$word" <<<"$text" || e2e_fail "$name: '$word' is lost:"$'\n'"$text"
  done
  if grep -qiE '&lt;/?(p|b|a|br|body)|&amp;amp;' <<<"$text"; then
    e2e_fail "$name: markup was read as text:"$'\n'"$text"
  fi
  e2e_log "$name: every word kept"
}

printf '%s' "$lower_case" | iconv -f UTF-8 -t CP932 >"$page"
read_and_save "lower-case page"
expect_page "lower-case page" '<TITLE>手で直した日</TITLE>' '<!--晴れ-->' '朝は雨&amp;風。<BR>' \
  '昼から晴れた。<BR>' '写真の場所<BR>'

printf '%s' "$utf8" >"$page"
read_and_save "UTF-8 page"
expect_page "UTF-8 page" '<TITLE>ＵＴＦの日</TITLE>' '髙橋さんと①番線で会った。<BR>' '～また明日～<BR>'

# Our own head with CR LF, then a tail an editor ended with LF only.
mixed=$'<HTML>\r\n<HEAD>\r\n<TITLE>改行の混ざった日</TITLE>\r\n<!--雨-->\r\n</HEAD>\r\n<BODY BGCOLOR="#FFFFFF" TEXT="#000000">\r\n<BASEFONT SIZE="3">一行目<BR>\r\n二行目<br>\n三行目の最後<br>\n</BODY>\n</HTML>\n'
printf '%s' "$mixed" | iconv -f UTF-8 -t CP932 >"$page"
read_and_save "mixed line ends"
expect_page "mixed line ends" '<TITLE>改行の混ざった日</TITLE>' '一行目<BR>' '二行目<BR>' \
  '三行目の最後<BR>'

indented=$'<html>\n  <head>\n    <title>字下げの日</title>\n  </head>\n  <body>\n    <p>字下げした本文。</p>\n    <p>最後の行</p>\n  </body>\n</html>\n'
printf '%s' "$indented" | iconv -f UTF-8 -t CP932 >"$page"
read_and_save "indented title"
expect_page "indented title" '<TITLE>字下げの日</TITLE>' '字下げした本文。<BR>' '最後の行<BR>'

utf8_under_sjis=$'<HTML>\r\n<HEAD>\r\n<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\r\n<TITLE>文字コードの違う日</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">髙橋さんと①番線～<BR>\r\n</BODY>\r\n</HTML>\r\n'
printf '%s' "$utf8_under_sjis" >"$page"
read_and_save "UTF-8 under a Shift_JIS meta"
expect_page "UTF-8 under a Shift_JIS meta" '<TITLE>文字コードの違う日</TITLE>' '髙橋さんと①番線～<BR>'

# 以前の版 from the day's menu: the newest kept file, the page as it was before that save,
# put back with この版に戻す (Alt+R).
e2e_log "以前の版 → この版に戻す"
today=$(date +%F)
first_weekday=$(date -d "${today:0:8}01" +%w)
e2e_start_program
# shellcheck disable=SC2046
timeout 5 xdotool mousemove --window "$E2E_WINDOW" $(e2e_scaled $(e2e_day_cell $((first_weekday + 10#${today:8:2} - 1)))) click 3
sleep 0.5
e2e_key Down
e2e_key Return
versions=$(e2e_wait_dialog '以前の版' 15) || e2e_fail "the 以前の版 window did not open"
timeout 5 xdotool windowfocus --sync "$versions" || true
e2e_key alt+r
e2e_wait_window_gone "$versions" 10 || e2e_fail "the 以前の版 window did not close on Alt+R"
sleep 0.5
e2e_end_program TERM
cmp -s <(printf '%s' "$utf8_under_sjis") "$page" ||
  e2e_fail "the kept page did not come back byte for byte:"$'\n'"$(cat "$page")"
e2e_log "以前の版: the hand-written page is back byte for byte"
echo "PASS"
