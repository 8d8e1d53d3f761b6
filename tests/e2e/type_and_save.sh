#!/usr/bin/env bash
# The real program under Xvfb, driven with the mouse and keyboard through xdotool: type a
# title and a body, choose the weather, save the day with its calendar page, close with ×.
# Usage: type_and_save.sh path/to/zeruriru4    (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
e2e_setup "$exe"

title_ascii='Zeruriru4 e2e'
title_japanese='晴れた日曜日'
body1='First line: walked 5 km'
body2='二行目は日本語～です'
# What the page holds: spaces become &nbsp;, lines end in <BR>.
# shellcheck disable=SC2001 # bash 5.2 reads & in ${x// /&nbsp;} as the match
nbsp() { sed 's/ /\&nbsp;/g' <<<"$1"; }

e2e_write_settings 1500 1500
before=$(date +%F)
e2e_start_program

# FormLeft/FormTop 1500 twips: without a window manager the window stands at 100,100.
geometry=$(timeout 5 xdotool getwindowgeometry --shell "$E2E_WINDOW")
eval "$geometry"
[ "$X,$Y" = "100,100" ] || e2e_fail "window at $X,$Y, expected 100,100 from FormLeft/FormTop"
if [ "$WIDTH" -lt 700 ] || [ "$HEIGHT" -lt 400 ]; then
  e2e_fail "window is only ${WIDTH}x$HEIGHT"
fi

e2e_log "typing the title and the body"
e2e_click "${E2E_TITLE_FIELD[@]}"
e2e_type "$title_ascii $title_japanese"
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_type "$body1"
e2e_key Return
e2e_type "$body2"

e2e_log "choosing 晴れ"
e2e_click "${E2E_WEATHER_BOX[@]}"
# shellcheck disable=SC2046
e2e_click $(e2e_weather_choice 0)

e2e_log "saving through 保存 → 日記"
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
# A new day asks whether to write the month's calendar page; Return takes はい.
e2e_answer_box '質問' Return

after=$(date +%F)
page=$(e2e_day_page "$before")
if [ ! -s "$page" ] && [ "$after" != "$before" ]; then
  page=$(e2e_day_page "$after")
fi
e2e_wait_file "$page" 10 || e2e_fail "no day page at $page; the diary folder holds: $(find "$E2E_DIARY_DIR" -type f)"
year_month=$(basename "$(dirname "$page")")          # YYYY_MM
calendar=$E2E_DIARY_DIR/Diary/m_${year_month:2:2}_${year_month:5:2}.html
e2e_wait_file "$calendar" 10 || e2e_fail "no calendar page at $calendar"

text=$(e2e_decode "$page" | tr -d '\r') || e2e_fail "$page is not Shift-JIS"
expect_line() {
  grep -qxF -- "$1" <<<"$text" || e2e_fail "$page has no line '$1'; it holds:"$'\n'"$text"
}
expect_line "<TITLE>$title_ascii $title_japanese</TITLE>"
expect_line '<!--晴れ-->'
expect_line "<BASEFONT SIZE=\"3\">$(nbsp "$body1")<BR>"
expect_line "$(nbsp "$body2")<BR>"
[ "$(tail -c 2 "$page" | od -An -c | tr -d ' ')" = '\r\n' ] || e2e_fail "$page does not end in CR LF"
[ "$(grep -c $'\r$' "$page")" = "$(wc -l <"$page")" ] || e2e_fail "$page has lines without CR LF"
e2e_decode "$calendar" | grep -qF "href=\"$year_month/$(basename "$page")\"" ||
  e2e_fail "the calendar page does not link the new day page"
e2e_log "day page and calendar page written"

e2e_log "closing with ×"
e2e_click "${E2E_CLOSE_BOX[@]}"
for _ in $(seq 150); do
  kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
  boxes=$(timeout 5 xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null || true)
  e2e_fail "the program did not end within 15 s of the click on ×; windows shown: $boxes"
fi
status=0
wait "$E2E_PROGRAM_PID" || status=$?
E2E_PROGRAM_PID=
[ "$status" -eq 0 ] || e2e_fail "the program ended with status $status"

settings=$E2E_PROGRAM_DIR/kovrane4.ini
settings_text=$(e2e_decode "$settings" | tr -d '\r') || e2e_fail "$settings is not Shift-JIS"
keys=$(grep -c '^[A-Za-z]*=' <<<"$settings_text" || true)
[ "$keys" -eq 25 ] || e2e_fail "kovrane4.ini holds $keys keys, expected 25:"$'\n'"$settings_text"
[ "$(grep -c $'\r$' "$settings")" = "$(wc -l <"$settings")" ] || e2e_fail "kovrane4.ini has lines without CR LF"
for line in '[Kovrane4]' "DiaryDir=$E2E_DIARY_DIR" 'FormLeft=1500' 'FormTop=1500' 'EraDates=0'; do
  grep -qxF -- "$line" <<<"$settings_text" || e2e_fail "kovrane4.ini has no line '$line':"$'\n'"$settings_text"
done
e2e_log "settings written on close"
echo "PASS"
