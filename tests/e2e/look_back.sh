#!/usr/bin/env bash
# The real program under Xvfb looks back across the years: Ctrl+D opens 連用日記 on today's
# month and day, with the pages of the five years before, newest first; a click on the first
# row reads that year's page into the editor (shown by saving it with a line added). Then
# Ctrl+Shift+D opens 一年を見る on the year of that day, written every day.
# Usage: look_back.sh path/to/zeruriru4 [SAME_DAY.png YEAR.png]   (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || [ $# -eq 3 ] || { echo "usage: $0 path/to/zeruriru4 [same-day.png year.png]" >&2; exit 2; }
exe=$(realpath "$1")
same_shot=${2:+$(realpath -m "$2")}
year_shot=${3:+$(realpath -m "$3")}
e2e_setup "$exe"
command -v iconv >/dev/null || e2e_fail "iconv is missing"

# day_page DATE TITLE BODY: a page as the diary writes it, Shift-JIS.
day_page() {
  local page
  page=$(e2e_day_page "$1")
  mkdir -p "$(dirname "$page")"
  printf '<HTML>\r\n<HEAD>\r\n<META http-equiv="Content-Type" content="text/html; charset=Shift_JIS">\r\n<TITLE>%s</TITLE>\r\n<!--%s-->\r\n</HEAD>\r\n<BODY BGCOLOR="#FFFFFF" TEXT="#000000">\r\n<BASEFONT SIZE="3">%s<BR>\r\n</BODY>\r\n</HTML>\r\n' \
    "$2" "${4:-}" "$3" | iconv -f UTF-8 -t CP932 >"$page"
}
this_year=$(date +%Y)
month_day=$(date +%m-%d)
[ "$month_day" != 02-29 ] || month_day=02-28 # the years before have no 29th
last=$((this_year - 1))
# Last year, written every day, some days much more than others.
e2e_log "a page for every day of $last"
for n in $(seq 0 $(($(date -d "$last-12-31" +%j) - 1))); do
  d=$(date -d "$last-01-01 +$n days" +%F)
  words=$(printf '日記を書いた。%.0s' $(seq $((n * 7 % 23 + 1))))
  day_page "$d" "$(date -d "$d" +%-m月%-d日)" "$words"
done
weathers=(晴れ 曇り 雨 雪 晴れ)
for k in 1 2 3 4 5; do
  day_page "$((this_year - k))-$month_day" "${k}年前の今日" "${k}年前の本文。"$'<BR>\r\n'"二行目も書いた。" "${weathers[$((k - 1))]}"
done

e2e_write_settings 1500 1500
e2e_start_program
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
e2e_log "Ctrl+D: 連用日記"
e2e_key ctrl+d
same=$(e2e_wait_dialog '連用日記' 15) || e2e_fail "Ctrl+D opened no 連用日記"
sleep 1
if [ -n "$same_shot" ]; then
  xwd -id "$same" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$same_shot"
  e2e_log "screenshot: $same_shot"
fi
e2e_log "a click on the first row: $last"
# Below the heading and the table's header, in the year column.
xdotool mousemove --window "$same" "$(e2e_scaled 40)" "$(e2e_scaled 62)" click 1
sleep 0.8
e2e_key Escape
e2e_wait_window_gone "$same" 10 || e2e_fail "Escape did not close 連用日記"
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_key ctrl+End
e2e_type ' 追記'
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
e2e_answer_box '上書きの確認' Return
sleep 0.5
page=$(e2e_day_page "$last-$month_day")
text=$(e2e_decode "$page" | tr -d '\r')
grep -qF '<TITLE>1年前の今日</TITLE>' <<<"$text" || e2e_fail "the page of $last lost its title:"$'\n'"$text"
grep -qF '二行目も書いた。&nbsp;追記' <<<"$text" ||
  e2e_fail "the first row ($last) was not the one read and saved:"$'\n'"$text"

e2e_log "Ctrl+Shift+D: 一年を見る on $last (the day read), ← and → back to it"
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
e2e_key ctrl+shift+d
year=$(e2e_wait_dialog '一年を見る' 15) || e2e_fail "Ctrl+Shift+D opened no 一年を見る"
timeout 5 xdotool windowfocus --sync "$year" || true
e2e_key Left
sleep 0.5
e2e_key Right
sleep 1
if [ -n "$year_shot" ]; then
  xwd -id "$year" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$year_shot"
  e2e_log "screenshot: $year_shot"
fi
e2e_end_program TERM
echo "PASS"
