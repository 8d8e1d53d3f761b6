#!/usr/bin/env bash
# The real program under Xvfb with a lifetime of topics: a topic file of 10,000 items in the
# program's own form. The window comes up first and the groups are read after it, the rest of
# the file when it is wanted; ended at once (SIGTERM as soon as the window shows), it writes the
# file back whole, byte for byte. Started again, the topic tree opens its last group and topic
# from keys pressed at once, one after the other, and shows the item, and ends the same way.
# With a second argument, a screenshot of the window with the file list shown is put there.
# Usage: lifetime_topics.sh path/to/zeruriru4 [shot.png]    (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [shot.png]" >&2; exit 2; }
exe=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
e2e_setup "$exe"
e2e_write_settings 1500 1500

# Every item with its group and topic lines, and the one more CR LF the program's writer ends
# with: the file the program itself would write for these topics.
python3 - "$E2E_PROGRAM_DIR" <<'PY'
import datetime, os, sys
program = sys.argv[1]
os.makedirs(f"{program}/files", exist_ok=True)
lines, day = [], datetime.date(1997, 1, 1)
for i in range(10000):
    if i % 3 == 0:
        day += datetime.timedelta(days=1)
    group, topic = f"0:{day:%Y/%m/%d}", f"1:話題{i % 7}"
    if i % 3 == 0:
        lines += [group, topic, f"2:0:メモその{i} 牛乳と卵を買う"]
    elif i % 3 == 1:
        path = f"{program}/files/資料{i}.txt"
        open(path, "w").close()
        lines += [group, topic, f"2:1:資料{i}", f"2:  {path}"]
    else:
        lines += [group, topic, f"2:2:サイト{i}", f"2:  https://example.com/page/{i}"]
with open(f"{program}/topic.sav", "wb") as f:
    f.write(("\r\n".join(lines) + "\r\n\r\n").encode("cp932"))
PY
before=$(sha256sum <"$E2E_PROGRAM_DIR/topic.sav")

e2e_log "ended as soon as the window shows"
e2e_start_program
e2e_end_program TERM
[ "$E2E_END_STATUS" = 0 ] || e2e_fail "the program ended with $E2E_END_STATUS"
[ "$(sha256sum <"$E2E_PROGRAM_DIR/topic.sav")" = "$before" ] ||
  e2e_fail "topic.sav was not written back whole"

e2e_log "the last group opened, the file list shown"
e2e_start_program
sleep 1
# The topic tree (TreeView1) starts at 552, 184 in the window; End selects the last group,
# Right opens it and its topic, Down goes to the topic's first item.
e2e_click 600 195
e2e_key End
e2e_key Right
e2e_key Down
e2e_key Right
sleep 0.3
if [ -n "$shot" ]; then
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot.topics.png"
  e2e_click 738 420 # the tab ファイル
  sleep 0.5
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
  echo "$shot.topics.png $shot"
fi
e2e_end_program TERM
[ "$E2E_END_STATUS" = 0 ] || e2e_fail "the program ended with $E2E_END_STATUS"
[ "$(sha256sum <"$E2E_PROGRAM_DIR/topic.sav")" = "$before" ] ||
  e2e_fail "topic.sav changed after a start that changed nothing"
e2e_log "passed"
