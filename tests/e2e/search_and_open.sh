#!/usr/bin/env bash
# The real program under Xvfb searches the diary: Ctrl+F opens 日記を検索, a Japanese word
# typed there finds the days that hold it in any spelling, newest first; Down and Enter
# open the second one, whose text is read into the editor (shown by saving it with a line
# added: the page of that day holds both).
# Usage: search_and_open.sh path/to/zeruriru4 [SCREENSHOT.png]   (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [screenshot.png]" >&2; exit 2; }
exe=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
e2e_setup "$exe"
command -v iconv >/dev/null || e2e_fail "iconv is missing"

# day_page DATE TITLE BODY: a page as the diary writes it, Shift-JIS.
day_page() {
  local page
  page=$(e2e_day_page "$1")
  mkdir -p "$(dirname "$page")"
  printf '<HTML>\r\n<HEAD>\r\n<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\r\n<TITLE>%s</TITLE>\r\n<!---->\r\n</HEAD>\r\n<BODY BGCOLOR="#FFFFFF" TEXT="#000000">\r\n<BASEFONT SIZE="3">%s<BR>\r\n</BODY>\r\n</HTML>\r\n' \
    "$2" "$3" | iconv -f UTF-8 -t CP932 >"$page"
}
day_page 2001-04-01 '入学の日' 'ｶﾞｯｺｳが始まった。'
day_page 2002-05-20 '運動会' 'がっこうで運動会。'
day_page 2003-01-10 '雪' '学校は休み。'
day_page 2004-07-07 '七夕' 'ガッコウの笹に短冊。'

e2e_write_settings 1500 1500
e2e_start_program
e2e_log "Ctrl+F, then typing がっこう"
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
e2e_key ctrl+f
search=$(e2e_wait_dialog '日記を検索' 15) || e2e_fail "Ctrl+F opened no search window"
timeout 5 xdotool windowfocus --sync "$search" || true
e2e_type 'がっこう'
sleep 1.5 # the pause before searching, and the search
if [ -n "$shot" ]; then
  xwd -id "$search" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
  e2e_log "screenshot: $shot"
fi
e2e_log "Down, Enter: the second day found"
e2e_key Down
e2e_key Return
sleep 0.5
e2e_key Escape
e2e_wait_window_gone "$search" 10 || e2e_fail "Escape did not close the search window"

e2e_log "adding a line to what was read, and saving"
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_key ctrl+End
e2e_type ' 追記'
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
e2e_answer_box '上書きの確認' Return
sleep 0.5
page=$(e2e_day_page 2002-05-20)
text=$(e2e_decode "$page" | tr -d '\r')
grep -qF '<TITLE>運動会</TITLE>' <<<"$text" || e2e_fail "the second day lost its title:"$'\n'"$text"
grep -qF 'がっこうで運動会。&nbsp;追記' <<<"$text" ||
  e2e_fail "the second day (2002/05/20) was not the one read and saved:"$'\n'"$text"
e2e_end_program TERM
echo "PASS"
