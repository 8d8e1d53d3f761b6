#!/usr/bin/env bash
# One diary on two computers through a real sync engine: two Syncthing instances on this
# machine, each with its own home and its own copy of the diary folder, joined over 127.0.0.1
# only, and two program folders running the real window under Xvfb, driven with xdotool.
#  1. a day saved on one appears on the other's calendar while it is open;
#  2. the same day saved on both while the folder is paused becomes a conflict copy on resume;
#  3. the merge made on one computer reaches the other: at the end both diary folders hold the
#     merged page and no copy, and both old versions are in the History of the computer that
#     merged.
# Usage: two_computers_sync.sh path/to/zeruriru4 [merge.png]
#   (exit 77: Syncthing, Xvfb or xdotool missing; with merge.png, the merge window is taken)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 path/to/zeruriru4 [merge.png]" >&2; exit 2; }
exe=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
if ! command -v syncthing >/dev/null; then
  echo "SKIP: syncthing is not installed" >&2
  exit 77
fi
for tool in curl xwd xwdtopnm pamcut pnmtoplainpnm; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
# Room for the two windows side by side.
E2E_SCREEN_SIZE="1640 800"
e2e_setup "$exe"

# ---- the two computers: A (the folders e2e_setup made) and B ----------------------------------
A_PROGRAM=$E2E_PROGRAM_DIR A_DIARY=$E2E_DIARY_DIR
B_PROGRAM=$E2E_TMP/program-b B_DIARY=$E2E_TMP/diary-b
mkdir -p "$B_PROGRAM" "$B_DIARY"
cp "$A_PROGRAM/zeruriru4" "$A_PROGRAM/libzeruriru4-window.so" "$B_PROGRAM/"
mkdir -p "$A_DIARY/Diary" "$B_DIARY/Diary"

# ---- Syncthing ----------------------------------------------------------------------------------
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    # A port something answers on is taken.
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}
ST_PIDS=()
stop_syncthing() {
  local pid
  for pid in "${ST_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${ST_PIDS[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
e2e_on_exit stop_syncthing

declare -A ST_HOME ST_ID ST_GUI ST_LISTEN ST_KEY ST_DIARY
for c in A B; do
  ST_HOME[$c]=$E2E_TMP/syncthing-$c
  ST_ID[$c]=$(syncthing generate --home="${ST_HOME[$c]}" --no-default-folder 2>&1 |
    sed -n 's/.*Device ID: *\([A-Z0-9-]*\).*/\1/p')
  [ -n "${ST_ID[$c]}" ] || e2e_fail "syncthing generate gave no device id for $c"
  ST_GUI[$c]=$(free_port)
  ST_LISTEN[$c]=$(free_port)
  ST_KEY[$c]=e2e-key-$c-$RANDOM$RANDOM
done
ST_DIARY[A]=$A_DIARY ST_DIARY[B]=$B_DIARY

# A folder written without maxConflicts would keep no conflict copy at all (0), so it is set
# to Syncthing's usual 10.
# Everything a sync engine could reach beyond this machine is off: global and local discovery,
# relays, NAT traversal, usage reports, upgrades. Each knows the other at its 127.0.0.1 port.
for c in A B; do
  o=$([ "$c" = A ] && echo B || echo A)
  cat >"${ST_HOME[$c]}/config.xml" <<XML
<configuration version="36">
    <folder id="diary" label="diary" path="${ST_DIARY[$c]}" type="sendreceive" rescanIntervalS="3600" fsWatcherEnabled="true" fsWatcherDelayS="1" ignorePerms="false" autoNormalize="true">
        <filesystemType>basic</filesystemType>
        <device id="${ST_ID[A]}"></device>
        <device id="${ST_ID[B]}"></device>
        <paused>false</paused>
        <markerName>.stfolder</markerName>
        <maxConflicts>10</maxConflicts>
    </folder>
    <device id="${ST_ID[$c]}" name="$c" compression="metadata" introducer="false">
        <address>dynamic</address>
    </device>
    <device id="${ST_ID[$o]}" name="$o" compression="metadata" introducer="false">
        <address>tcp://127.0.0.1:${ST_LISTEN[$o]}</address>
    </device>
    <gui enabled="true" tls="false" debugging="false">
        <address>127.0.0.1:${ST_GUI[$c]}</address>
        <apikey>${ST_KEY[$c]}</apikey>
    </gui>
    <options>
        <listenAddress>tcp://127.0.0.1:${ST_LISTEN[$c]}</listenAddress>
        <globalAnnounceEnabled>false</globalAnnounceEnabled>
        <localAnnounceEnabled>false</localAnnounceEnabled>
        <relaysEnabled>false</relaysEnabled>
        <natEnabled>false</natEnabled>
        <startBrowser>false</startBrowser>
        <urAccepted>-1</urAccepted>
        <autoUpgradeIntervalH>0</autoUpgradeIntervalH>
        <crashReportingEnabled>false</crashReportingEnabled>
        <reconnectionIntervalS>1</reconnectionIntervalS>
    </options>
</configuration>
XML
  mkdir -p "${ST_DIARY[$c]}/.stfolder"
  STNOUPGRADE=1 syncthing serve --home="${ST_HOME[$c]}" --no-browser --no-restart \
    --no-upgrade >"$E2E_TMP/syncthing-$c.log" 2>&1 &
  ST_PIDS+=($!)
done

# st C METHOD PATH [DATA]: the REST API of computer C.
st() {
  curl -sf -X "$2" -H "X-API-Key: ${ST_KEY[$1]}" ${4:+-H 'Content-Type: application/json' -d "$4"} \
    "http://127.0.0.1:${ST_GUI[$1]}$3"
}
json_field() { # json_field NAME < JSON: the value of a top-level number or string field
  sed -n "s/.*\"$1\": *\"\{0,1\}\([^,\"}]*\).*/\1/p" | head -n 1
}

for c in A B; do
  for _ in $(seq 300); do
    st "$c" GET /rest/system/ping >/dev/null 2>&1 && break
    sleep 0.1
  done
  st "$c" GET /rest/system/ping >/dev/null || e2e_fail "Syncthing $c does not answer; $(cat "$E2E_TMP/syncthing-$c.log")"
done
for _ in $(seq 300); do
  st A GET /rest/system/connections | tr -d ' \n' | grep -q "\"${ST_ID[B]}\":{[^}]*\"connected\":true" && break
  sleep 0.2
done
st A GET /rest/system/connections | tr -d ' \n' | grep -q "\"${ST_ID[B]}\":{[^}]*\"connected\":true" ||
  e2e_fail "the two Syncthing instances did not connect"
e2e_log "two Syncthing instances joined on 127.0.0.1"

# The files of a diary folder a sync engine carries, with their bytes' sums.
tree_sums() {
  (cd "$1" && find . -type f ! -path './.stfolder/*' ! -name '.syncthing.*' -print0 | sort -z |
    xargs -0 -r sha1sum)
}
# in_sync SECONDS: rescans both and waits until both folders are idle, need nothing, and hold
# the same files.
in_sync() {
  local _ c state need
  for c in A B; do st "$c" POST '/rest/db/scan?folder=diary' >/dev/null || true; done
  for _ in $(seq $(($1 * 4))); do
    local settled=1
    for c in A B; do
      status=$(st "$c" GET '/rest/db/status?folder=diary' || true)
      state=$(json_field state <<<"$status")
      need=$(json_field needTotalItems <<<"$status")
      [ "$state" = idle ] && [ "$need" = 0 ] || settled=0
    done
    if [ $settled = 1 ] && [ "$(tree_sums "$A_DIARY")" = "$(tree_sums "$B_DIARY")" ]; then
      return 0
    fi
    sleep 0.25
  done
  return 1
}
pause_folder() {
  for c in A B; do st "$c" PATCH /rest/config/folders/diary "{\"paused\": $1}" >/dev/null ||
    e2e_fail "Syncthing $c did not take paused=$1"; done
}

# ---- the two windows -----------------------------------------------------------------------------
# use_computer A|B: the lib's helpers drive that computer's window.
declare -A WIN PID
use_computer() {
  CURRENT=$1
  if [ "$1" = A ]; then
    E2E_PROGRAM_DIR=$A_PROGRAM E2E_DIARY_DIR=$A_DIARY
  else
    E2E_PROGRAM_DIR=$B_PROGRAM E2E_DIARY_DIR=$B_DIARY
  fi
  E2E_WINDOW=${WIN[$1]:-}
  E2E_PROGRAM_PID=${PID[$1]:-}
}
stop_other_program() {
  local c
  for c in A B; do
    [ -n "${PID[$c]:-}" ] && kill "${PID[$c]}" 2>/dev/null || true
  done
}
e2e_on_exit stop_other_program

# launch C NAME LEFT_TWIPS: starts the program of computer C, as computer NAME.
launch() {
  use_computer "$1"
  e2e_write_settings "$3" 150
  E2E_PROGRAM_ENV=("ZERURIRU4_COMPUTER_NAME=$2")
  # Each computer's output in a file of its own, opened by the program's own start (a file
  # moved after the start may not be there yet).
  E2E_PROGRAM_LOG="$E2E_TMP/program-$1.log"
  e2e_launch_program
  E2E_PROGRAM_LOG=
  PID[$1]=$E2E_PROGRAM_PID
}
# Both windows still there, or what the one that ended said.
both_running() {
  local c
  for c in A B; do
    kill -0 "${PID[$c]}" 2>/dev/null || e2e_fail "the program of $c ended: $(cat "$E2E_TMP/program-$c.log")"
  done
}
wait_main_window() {
  local id
  for _ in $(seq $((E2E_WINDOW_TIMEOUT * 10))); do
    for id in $(timeout 2 xdotool search --onlyvisible --name '^Zeruriru4$' 2>/dev/null); do
      [ "$id" != "${WIN[A]:-}" ] && [ "$id" != "${WIN[B]:-}" ] && { WIN[$1]=$id; E2E_WINDOW=$id; return 0; }
    done
    sleep 0.1
  done
  e2e_fail "the main window of $1 did not appear"
}

# The colour of a day's calendar cell, away from its number and from the pointer.
cell_colour() {
  local cell x y
  cell=$(( ($(date -d "$(date -d "$1" +%Y-%m-01)" +%w) + $(date -d "$1" +%-d) - 1) ))
  read -r x y <<<"$(e2e_day_cell "$cell")"
  timeout 5 xdotool mousemove 0 799
  sleep 0.3
  xwd -silent -id "${WIN[$CURRENT]}" | xwdtopnm 2>/dev/null | pamcut $((x - 6)) $((y - 6)) 1 1 |
    pnmtoplainpnm | tail -n 1 | xargs
}
click_day() {
  local cell
  cell=$(( ($(date -d "$(date -d "$1" +%Y-%m-01)" +%w) + $(date -d "$1" +%-d) - 1) ))
  # shellcheck disable=SC2046
  e2e_click $(e2e_day_cell "$cell")
}
# Types over what the fields hold (selecting another day leaves the editor's text as it is).
type_entry() {
  e2e_click "${E2E_TITLE_FIELD[@]}"
  e2e_key ctrl+a
  e2e_type "$1"
  e2e_click "${E2E_BODY_FIELD[@]}"
  e2e_key ctrl+a
  e2e_type "$2"
}
save_new_day() {
  e2e_click "${E2E_SAVE_SQUARE[@]}"
  e2e_click "${E2E_DIARY_TILE[@]}"
  # いいえ to the calendar page: the other computer's window makes it when the page arrives.
  e2e_answer_box '質問' Escape
}

E2E_CONFLICT_COUNT=(205 486) # ConflictCount, in the status bar's first panel
month=$(date +%Y-%m)
today=$(date +%d)
# Two days of this month other than today (today's cell has a colour of its own).
if [ "$today" = 01 ]; then day1=$month-02 day2=$month-03
elif [ "$today" = 02 ]; then day1=$month-01 day2=$month-03
else day1=$month-01 day2=$month-02; fi

launch A desk 150
wait_main_window A
e2e_log "computer A's window is open"
in_sync 60 || e2e_fail "the note of computer A did not reach computer B"
[ -f "$B_DIARY/.zeruriru4-open-desk" ] || e2e_fail "B's diary folder has no note of A: $(ls -A "$B_DIARY")"

launch B laptop 12300
# B is told that the diary is open on A too, and goes on.
box=$(e2e_wait_dialog '確認' 30) || e2e_fail "B did not say that the diary is open on desk"
timeout 5 xdotool windowfocus --sync "$box" || true
e2e_key Return
wait_main_window B
e2e_log "computer B's window is open, after the note that desk has the diary open"

# ---- 1. a day saved on A appears on B's calendar -----------------------------------------------------
use_computer B
before=$(cell_colour "$day1")
use_computer A
click_day "$day1"
type_entry "from A" "written on the desk"
save_new_day
page1=$(e2e_day_page "$day1")
e2e_wait_file "$page1" 10 || e2e_fail "A did not write $page1"
in_sync 60 || e2e_fail "A's day did not reach B"
use_computer B
after=$before
for _ in $(seq 50); do
  after=$(cell_colour "$day1")
  [ "$after" != "$before" ] && break
  sleep 0.2
done
[ "$after" != "$before" ] || e2e_fail "B's calendar did not show the day that came from A (cell stays $before)"
e2e_log "the day saved on A shows on B's calendar ($before -> $after)"

# ---- 2. the same day on both while paused: a conflict copy -------------------------------------------
both_running
pause_folder true
use_computer A
click_day "$day2"
type_entry "A title" "line from the desk"
save_new_day
page2=$(e2e_day_page "$day2")
e2e_wait_file "$page2" 10 && grep -q 'A title' "$page2" || e2e_fail "A did not write $page2"
use_computer B
click_day "$day2"
type_entry "B title" "line from the laptop"
save_new_day
page2=$(e2e_day_page "$day2")
e2e_wait_file "$page2" 10 && grep -q 'B title' "$page2" || e2e_fail "B did not write $page2"
grep -q 'A title' "$A_DIARY/Diary/${day2:0:4}_${day2:5:2}/$(basename "$page2")" ||
  e2e_fail "A's page changed while the folder was paused"
both_running
pause_folder false
in_sync 90 || e2e_fail "the two folders did not meet after the pause"
name2=$(basename "$(e2e_day_page "$day2")" .html)
copies_a=$(find "$A_DIARY/Diary" -name "$name2.sync-conflict-*")
[ "$(wc -l <<<"$copies_a")" = 1 ] && [ -n "$copies_a" ] ||
  e2e_fail "expected one conflict copy of $name2, A holds: $(find "$A_DIARY/Diary" -type f)"
e2e_log "the day saved on both while paused became $(basename "$copies_a")"
page2_a=$A_DIARY/Diary/${day2:0:4}_${day2:5:2}/$name2.html
old_page=$(iconv -f CP932 -t UTF-8 "$page2_a")
old_copy=$(iconv -f CP932 -t UTF-8 "$copies_a")

# ---- 3. merged on A, from the day's menu ----------------------------------------------------------
use_computer A
click_day "$day2"
# The status bar's count of days in conflict (※競合 1日) opens the selected day's merge.
e2e_click "${E2E_CONFLICT_COUNT[@]}"
merge=$(e2e_wait_dialog '版をまとめる' 15) || e2e_fail "the merge window did not open"
timeout 5 xdotool windowfocus --sync "$merge" || true
if [ -n "$shot" ]; then
  command -v pnmtopng >/dev/null || e2e_fail "pnmtopng is missing for the screenshot"
  sleep 0.5
  xwd -silent -id "$merge" | xwdtopnm 2>/dev/null | pnmtopng >"$shot.tmp" && mv "$shot.tmp" "$shot"
  e2e_log "merge window taken into $shot"
fi
e2e_key Return # まとめて保存, both versions taken
e2e_wait_window_gone "$merge" 10 || e2e_fail "the merge window did not close"
for _ in $(seq 50); do [ -z "$(find "$A_DIARY/Diary" -name "$name2.sync-conflict-*")" ] && break; sleep 0.1; done
in_sync 60 || e2e_fail "the merge did not reach B"

for diary in "$A_DIARY" "$B_DIARY"; do
  page=$diary/Diary/${day2:0:4}_${day2:5:2}/$name2.html
  text=$(iconv -f CP932 -t UTF-8 "$page" | tr -d '\r')
  for line in 'line&nbsp;from&nbsp;the&nbsp;desk<BR>' 'line&nbsp;from&nbsp;the&nbsp;laptop<BR>'; do
    grep -qF -- "$line" <<<"$text" || e2e_fail "$page lacks '$line' after the merge:"$'\n'"$text"
  done
  [ -z "$(find "$diary" -name '*sync-conflict*')" ] || e2e_fail "$diary still holds a copy: $(find "$diary" -name '*sync-conflict*')"
done
history=$A_PROGRAM/History/${day2:0:4}_${day2:5:2}/$name2
kept=$(for f in "$history"/*; do iconv -f CP932 -t UTF-8 "$f"; echo '<<end>>'; done)
grep -qF -- "$old_page" <<<"$kept" || e2e_fail "A's History lacks the page as it stood"
grep -qF -- "$old_copy" <<<"$kept" || e2e_fail "A's History lacks the copy"
[ ! -d "$B_PROGRAM/History/${day2:0:4}_${day2:5:2}/$name2" ] || [ -z "$(ls -A "$B_PROGRAM/History/${day2:0:4}_${day2:5:2}/$name2")" ] ||
  e2e_log "(B kept versions of its own as well)"
e2e_log "both folders hold the merged page and no copy; both versions are in A's History"

# ---- the notes go at close -----------------------------------------------------------------------
for c in A B; do
  use_computer "$c"
  e2e_click "${E2E_CLOSE_BOX[@]}"
  for _ in $(seq 100); do kill -0 "${PID[$c]}" 2>/dev/null || break; sleep 0.1; done
  kill -0 "${PID[$c]}" 2>/dev/null && e2e_fail "the window of $c did not close"
  PID[$c]=
done
E2E_PROGRAM_PID=
in_sync 60 || e2e_fail "the folders did not meet after closing"
notes=$(find "$A_DIARY" "$B_DIARY" -name '.zeruriru4-open-*')
[ -z "$notes" ] || e2e_fail "notes left after both windows closed: $notes"
echo "PASS"
