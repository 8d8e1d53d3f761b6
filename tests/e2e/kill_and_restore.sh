#!/usr/bin/env bash
# The real program under Xvfb loses nothing typed: text typed and the program killed 3 s
# later is offered back at the next start and saved; text typed just before a SIGTERM is
# kept the same way; and, where a small tmpfs can be mounted, a save on a full disk says
# so and leaves the page as it was.
# Usage: kill_and_restore.sh path/to/zeruriru4    (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
e2e_setup "$exe"

# The diary on a small disk of its own where one can be mounted, to fill it later.
disk=""
mkdir -p "$E2E_TMP/disk"
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m tmpfs "$E2E_TMP/disk" 2>/dev/null; then
  disk=$E2E_TMP/disk
  unmount_disk() { umount -l "$disk" 2>/dev/null || true; }
  e2e_on_exit unmount_disk
  E2E_DIARY_DIR=$disk/diary
  mkdir -p "$E2E_DIARY_DIR"
fi

draft=$E2E_PROGRAM_DIR/draft.sav
title='消えない日記'
body='三秒後に落ちる'

e2e_write_settings 1500 1500
before=$(date +%F)
e2e_start_program
e2e_log "typing, then SIGKILL 3 s later"
e2e_click "${E2E_TITLE_FIELD[@]}"
e2e_type "$title"
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_type "$body"
sleep 3
e2e_end_program KILL
[ "$E2E_END_STATUS" -eq 137 ] || e2e_fail "the program ended with $E2E_END_STATUS, not by SIGKILL"
[ -s "$draft" ] || e2e_fail "no draft beside the program after the kill"
e2e_decode "$draft" | grep -qxF $'title='"$title"$'\r' || e2e_fail "the draft lacks the title: $(e2e_decode "$draft")"

e2e_log "the next start offers it back; はい"
e2e_launch_program
e2e_answer_box '確認' Return
E2E_WINDOW=$(e2e_wait_window '^Zeruriru4$' "$E2E_WINDOW_TIMEOUT") || e2e_fail "the main window did not appear after the question"

e2e_log "saving it through 保存 → 日記"
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
e2e_answer_box '質問' Return # the calendar page too
page=$(e2e_day_page "$before")
e2e_wait_file "$page" 10 || e2e_fail "no day page at $page"
text=$(e2e_decode "$page" | tr -d '\r')
grep -qxF "<TITLE>$title</TITLE>" <<<"$text" || e2e_fail "the page lacks the title:"$'\n'"$text"
grep -qF "$body<BR>" <<<"$text" || e2e_fail "the page lacks the body:"$'\n'"$text"
for _ in $(seq 30); do [ -e "$draft" ] || break; sleep 0.1; done
[ ! -e "$draft" ] || e2e_fail "the draft is still there after the save"
e2e_log "restored and saved"

e2e_log "more text, then SIGTERM at once"
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_key ctrl+End
e2e_type 'then SIGTERM'
e2e_end_program TERM
[ "$E2E_END_STATUS" -eq 0 ] || e2e_fail "SIGTERM ended the program with $E2E_END_STATUS"
e2e_decode "$draft" | grep -qF 'then SIGTERM' || e2e_fail "the draft lacks the text typed before SIGTERM"
e2e_log "kept through SIGTERM"

if [ -z "$disk" ]; then
  e2e_log "no tmpfs can be mounted here: the full-disk save is left out"
  echo "PASS"
  exit 0
fi

e2e_log "a save on a full disk"
saved=$(cat "$page" | od -An -tx1 | tr -d ' \n')
e2e_launch_program
e2e_answer_box '確認' Escape # keep the draft for another time: it goes to the history
E2E_WINDOW=$(e2e_wait_window '^Zeruriru4$' "$E2E_WINDOW_TIMEOUT") || e2e_fail "the main window did not appear"
head -c 2M /dev/zero >"$disk/filler" 2>/dev/null || true
e2e_click "${E2E_TITLE_FIELD[@]}"
e2e_type ' full'
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
e2e_answer_box '上書きの確認' Return
e2e_answer_box '注意！！' Return
[ "$(od -An -tx1 <"$page" | tr -d ' \n')" = "$saved" ] || e2e_fail "the page changed on a full disk"
e2e_log "the error was shown and the page is as it was"
rm -f "$disk/filler"
e2e_end_program KILL
echo "PASS"
