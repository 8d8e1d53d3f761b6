#!/usr/bin/env bash
# Takes docs/screenshot.png: the real window under Xvfb with a few days of this month
# written, today's entry typed in Japanese, its weather chosen and the frame page made.
# Run by hand after a change to the window's look; not part of the tests.
# Usage: [E2E_SCALE=2] tests/e2e/screenshot.sh build/src/zeruriru4 [docs/screenshot.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [out.png]" >&2; exit 2; }
exe=$(realpath "$1")
out=$(realpath -m "${2:-$here/../../docs/screenshot.png}")

# Capturing needs xwd and netpbm beside what the tests install.
missing=()
for p in xvfb xdotool x11-apps netpbm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
fi

e2e_setup "$exe"
e2e_write_settings 1500 1500
e2e_start_program

today=$(date +%-d)
month_days=$(date -d "$(date +%Y-%m-01) +1 month -1 day" +%-d)
first_cell=$(date -d "$(date +%Y-%m-01)" +%w) # the calendar starts on Sunday

replace_text() { # field x y, text
  e2e_click "$1" "$2"
  e2e_key ctrl+a
  e2e_type "$3"
}

write_day() { # day, weather index, title, body lines...
  local day=$1 weather=$2 title=$3
  shift 3
  # shellcheck disable=SC2046
  e2e_click $(e2e_day_cell $((first_cell + day - 1)))
  replace_text "${E2E_TITLE_FIELD[@]}" "$title"
  e2e_click "${E2E_BODY_FIELD[@]}"
  e2e_key ctrl+a
  local first=1 line
  for line in "$@"; do
    [ $first -eq 1 ] || e2e_key Return
    first=0
    e2e_type "$line"
  done
  e2e_click "${E2E_WEATHER_BOX[@]}"
  # shellcheck disable=SC2046
  e2e_click $(e2e_weather_choice "$weather")
}

save_day() { # answer to the calendar question
  e2e_click "${E2E_SAVE_SQUARE[@]}"
  e2e_click "${E2E_DIARY_TILE[@]}"
  e2e_answer_box '質問' "$1"
}

# A few earlier (or, early in the month, later) days get pages.
others=()
for d in $((today - 1)) $((today - 3)) $((today - 6)) $((today - 8)) $((today + 2)) $((today + 4)); do
  [ "$d" -ge 1 ] && [ "$d" -le "$month_days" ] && others+=("$d")
done
titles=('買い物' '図書館へ' '雨の散歩道' '友だちと昼ごはん')
for i in 0 1 2 3; do
  e2e_log "day ${others[$i]}"
  write_day "${others[$i]}" $(((i * 3 + 1) % 8)) "${titles[$i]}" 'メモ' "${others[$i]}日の記録"
  save_day Escape # the calendar page is written once, at the end
done

e2e_log "today"
write_day "$today" 0 '晴れた日曜日の散歩' \
  '朝から気持ちのよい青空。' \
  '川沿いを歩いて、公園のベンチで本を読んだ。' \
  '帰りにパン屋でメロンパンを買う。' \
  '夜は日記を書いて早めに寝る。'
save_day Escape

e2e_log "calendar page and frame page"
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click 188 128 # カレンダー tile (Label17_1)
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click 260 128 # フレーム tile (Label17_2)
dialog=$(e2e_wait_dialog 'フレーム名' 15) || e2e_fail "no frame title dialog"
timeout 5 xdotool windowfocus --sync "$dialog" || true
e2e_key ctrl+a
e2e_type 'わたしの日記'
e2e_key Return
e2e_wait_window_gone "$dialog" 10 || e2e_fail "the frame title dialog stayed open"

# Back to today without reading, pointer over a heading (ends every highlight), then away.
# shellcheck disable=SC2046
e2e_click $(e2e_day_cell $((first_cell + today - 1)))
# shellcheck disable=SC2046
timeout 5 xdotool mousemove --window "$E2E_WINDOW" $(e2e_scaled 300 120)
sleep 0.3
# shellcheck disable=SC2046
timeout 5 xdotool mousemove $(e2e_scaled 1010 760)
sleep 1

mkdir -p "$(dirname "$out")"
xwd -silent -id "$E2E_WINDOW" | xwdtopnm 2>/dev/null | pnmtopng >"$out.tmp"
mv "$out.tmp" "$out"
e2e_log "wrote $out"
