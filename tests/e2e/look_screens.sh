#!/usr/bin/env bash
# Screenshots of the window's trickier states, to look at after a change to the look: the
# settings panel after 独立型 → 一枚型 → 独立型 with 本文へのヘッダ出力 ticked, the photo
# panel open, and the splitter dragged fast past both of its limits.
# Run by hand (needs x11-apps and netpbm beside what the tests install); not a test.
# Usage: tests/e2e/look_screens.sh build/src/zeruriru4 OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"
[ $# -eq 2 ] || { echo "usage: $0 path/to/zeruriru4 OUT_DIR" >&2; exit 2; }
exe=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
e2e_setup "$exe"
shot() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 90 -top 90 -width 820 -height 560 |
    pnmtopng >"$out/$1.png"
  echo "$out/$1.png"
}
e2e_write_settings 1500 1500
e2e_start_program
sleep 0.5

# drag FROM_X TO_X: the splitter pressed at FROM_X and let go at TO_X (a screen position,
# so it may lie outside the window) after one quick step, at the height of the body.
drag() {
  xdotool mousemove --window "$E2E_WINDOW" "$1" 300 mousedown 1
  sleep 0.1
  xdotool mousemove --window "$E2E_WINDOW" 450 300
  sleep 0.1
  xdotool mousemove "$2" 400 mouseup 1
  sleep 0.4
}

e2e_click 412 60 # 設定
e2e_click 560 420 # the tab HTMLファイルの設定
shot 01-output-settings
for option in '405 273' '405 185'; do # 一枚型, then 独立型 again: each says it moves, then 完了
  # shellcheck disable=SC2086
  e2e_click $option
  e2e_answer_box '情報' Return
  e2e_answer_box '情報' Return
done
e2e_click 460 201 # 本文へのヘッダ出力
sleep 0.3
shot 02-round-trip-header-ticked
e2e_click 470 161 # 絵(写真)日記にする
e2e_click 412 60  # 設定 closes the panel
e2e_click 60 105  # the photo bar opens the photo panel
sleep 0.5
shot 03-photo-panel-open
e2e_click 60 342 # and closes it, where it now stands
sleep 0.3
drag 550 0
shot 04-splitter-left-limit
drag 392 1000
shot 05-splitter-right-limit
e2e_end_program TERM
