#!/usr/bin/env bash
# Takes docs/holidays.png: the real window under Xvfb showing May 2019, ten days off in a
# row (4/27-5/6: the 4/30 and 5/2 citizens' holidays, the 5/1 enthronement, the 5/6
# substitute holiday), with the pointer resting on 5/3 so that its name shows below.
# Run by hand (needs x11-apps and netpbm beside what the tests install); not a test.
# Usage: tests/e2e/holidays_screenshot.sh build/src/zeruriru4 [docs/holidays.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"
[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [out.png]" >&2; exit 2; }
exe=$(realpath "$1")
out=$(realpath -m "${2:-$here/../../docs/holidays.png}")
e2e_setup "$exe"
e2e_write_settings 1500 1500
e2e_start_program
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
e2e_click "${E2E_TITLE_FIELD[@]}"
# Back, a month a key, to May 2019.
months=$(( ($(date +%Y) - 2019) * 12 + $(date +%-m) - 5 ))
timeout 60 xdotool key --clearmodifiers --delay 15 --repeat "$months" ctrl+Prior
sleep 0.5
# shellcheck disable=SC2046
timeout 5 xdotool mousemove --window "$E2E_WINDOW" $(e2e_day_cell 5) # 5/3, cell 5
sleep 0.5
xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left 100 -top 100 -width 800 -height 520 |
  pnmtopng >"$out"
e2e_log "screenshot: $out"
e2e_end_program TERM
