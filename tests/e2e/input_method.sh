#!/usr/bin/env bash
# Japanese typed through a real input method (fcitx5 with mozc) into the real window: a
# conversion left open in the title or the body, then a day clicked (with click-to-read), 読む,
# × or 保存 → 日記. In every row the converted word ends in the day it was typed for: the
# question comes where the text would be lost, the page saved holds it, and the window then
# closes without a question, so the page holds what the window shows.
# Usage: input_method.sh path/to/zeruriru4 [screenshot.png]
#   (exit 77: Xvfb, xdotool, fcitx5, mozc or fcitx5's Qt 6 plugin missing)
# mozc refuses to run as root: run as root, the input method and the program run as nobody.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

ime_missing() {
  local tool plugin
  for tool in fcitx5 fcitx5-remote dbus-run-session dbus-send setpriv; do
    command -v "$tool" >/dev/null || { echo "$tool"; return; }
  done
  [ -x /usr/lib/mozc/mozc_server ] || { echo "mozc (fcitx5-mozc)"; return; }
  # (find reads every folder: with head, find could die of SIGPIPE and fail the pipeline.)
  plugin=$(find /usr/lib -path '*qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so' \
    2>/dev/null || true)
  [ -n "$plugin" ] || { echo "fcitx5's Qt 6 plugin (fcitx5-frontend-qt6)"; return; }
}

# ---- inside the input method's session: the user's side ------------------------------------
if [ "${1:-}" = "--inside" ]; then
  shift
  exe=$1
  shot=${2:-}
  # shellcheck disable=SC2034 # read by lib.sh
  E2E_PROGRAM_ENV=(QT_IM_MODULE=fcitx DBUS_SESSION_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS")
  # Only this run's: another test of the same user may have its own running. mozc's server
  # and renderer outlive fcitx5; they are told apart by the home they were started with.
  stop_input_method() {
    local pid
    [ -z "${fcitx_pid:-}" ] || kill "$fcitx_pid" 2>/dev/null || true
    for pid in $(pgrep -u "$(id -u)" -x 'mozc_server|mozc_renderer' || true); do
      if grep -qxF "HOME=$HOME" < <(tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null); then
        kill "$pid" 2>/dev/null || true
      fi
    done
  }
  e2e_on_exit stop_input_method
  trap e2e_cleanup EXIT

  fcitx5 >"$E2E_TMP/fcitx5.log" 2>&1 &
  fcitx_pid=$!
  # Asked before fcitx5 owns its name, the bus would start a second one.
  owned=""
  for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null | grep -q 'boolean true'; then
      owned=1
      break
    fi
    sleep 0.1
  done
  [ -n "$owned" ] || e2e_fail "fcitx5 never took its name on the session bus: $(cat "$E2E_TMP/fcitx5.log")"
  e2e_log "fcitx5 runs"

  today=$(date +%F)
  page=$(e2e_day_page "$today")
  day=$((10#${today:8:2}))
  first_weekday=$(date -d "${today:0:8}01" +%w)
  other_day=$([ "$day" -eq 1 ] && echo 2 || echo 1)
  other_page=$(e2e_day_page "${today:0:8}$(printf %02d "$other_day")")
  read_square=(190 60) # Label5_1
  converted='(曇り|くもり|雲り|クモリ)'

  # A saved day, read into the editor, with the caret at the end of the field.
  start_on_saved_day() {
    rm -f "$E2E_PROGRAM_DIR/draft.sav"
    rm -rf "$E2E_PROGRAM_DIR/History" "$E2E_DIARY_DIR/Diary"
    mkdir -p "$(dirname "$page")"
    printf '<HTML>\r\n<HEAD>\r\n<TITLE>前の題</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">前の本文<BR>\r\n</BODY>\r\n</HTML>\r\n' |
      iconv -f UTF-8 -t CP932 >"$page"
    printf '[Kovrane4]\r\nDiaryDir=%s\r\nFormLeft=1500\r\nFormTop=1500\r\nClickRead=1\r\n' \
      "$E2E_DIARY_DIR" >"$E2E_PROGRAM_DIR/kovrane4.ini"
    e2e_start_program
    grep -q libfcitx5platforminputcontextplugin "/proc/$E2E_PROGRAM_PID/maps" ||
      e2e_fail "the program did not load fcitx5's input method plugin"
    e2e_click "${read_square[@]}"
  }

  # Types kumori into the field with the input method on and converts it, leaving it open.
  convert_in() {
    if [ "$1" = title ]; then
      e2e_click "${E2E_TITLE_FIELD[@]}"
      e2e_key End
    else
      e2e_click "${E2E_BODY_FIELD[@]}"
      e2e_key ctrl+End
    fi
    timeout 5 fcitx5-remote -o
    sleep 0.3
    [ "$(timeout 5 fcitx5-remote)" = 2 ] || e2e_fail "fcitx5 did not switch on for the field"
    timeout 20 xdotool type --delay 80 kumori
    sleep 0.5
    timeout 5 xdotool key space
    sleep 1
  }

  save_day() {
    e2e_click "${E2E_SAVE_SQUARE[@]}"
    e2e_click "${E2E_DIARY_TILE[@]}"
    e2e_answer_box '上書きの確認' Return # はい
  }

  # The page holds the word in the field it was typed in, and × ends the program at once.
  page_holds_and_closes() {
    local field=$1 text
    text=$(e2e_decode "$page" | tr -d '\r')
    if [ "$field" = title ]; then
      grep -qE "^<TITLE>前の題$converted</TITLE>$" <<<"$text" ||
        e2e_fail "the page's title lacks the conversion:"$'\n'"$text"
    else
      grep -qE "^<BASEFONT SIZE=\"3\">前の本文$converted<BR>$" <<<"$text" ||
        e2e_fail "the page's body lacks the conversion:"$'\n'"$text"
    fi
    [ ! -e "$other_page" ] || e2e_fail "another day got a page: $other_page"
    e2e_click "${E2E_CLOSE_BOX[@]}"
    for _ in $(seq 100); do
      kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
      e2e_fail "× asked again after the save: the window holds what the page does not"
    fi
    wait "$E2E_PROGRAM_PID" || e2e_fail "the program ended with $?"
    E2E_PROGRAM_PID=
    [ ! -e "$E2E_PROGRAM_DIR/draft.sav" ] || e2e_fail "a draft was left after the save"
  }

  if [ -n "$shot" ]; then
    e2e_log "a conversion open in the body, its candidates shown"
    start_on_saved_day
    convert_in body
    timeout 5 xdotool key space # the second space opens the candidate window
    sleep 1.5
    xwd -silent -root | xwdtopnm 2>/dev/null |
      pnmcut -left 90 -top 90 -width 800 -height 450 | pnmtopng >"$shot"
    e2e_log "screenshot in $shot"
    e2e_end_program KILL
    exit 0
  fi

  for field in title body; do
    for act in day-click read close save; do
      e2e_log "$field, a conversion open, then $act"
      start_on_saved_day
      convert_in "$field"
      case $act in
      day-click)
        # shellcheck disable=SC2046
        e2e_click $(e2e_day_cell $((first_weekday + other_day - 1)))
        e2e_answer_box '警告' Return # 指定日の日記はないよ？
        e2e_answer_box '確認' Escape # keep the text: いいえ
        save_day
        ;;
      read)
        e2e_click "${read_square[@]}"
        e2e_answer_box '確認' Escape
        save_day
        ;;
      close)
        e2e_click "${E2E_CLOSE_BOX[@]}"
        e2e_answer_box '確認' Escape
        kill -0 "$E2E_PROGRAM_PID" 2>/dev/null || e2e_fail "× ended the program"
        save_day
        ;;
      save)
        save_day
        ;;
      esac
      page_holds_and_closes "$field"
    done
  done
  echo "PASS"
  exit 0
fi

# ---- outside: the display, then the session as its user ------------------------------------
[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [screenshot.png]" >&2; exit 2; }
missing=$(ime_missing)
if [ -n "$missing" ]; then
  echo "SKIP: $missing is not installed (scripts/install-deps.sh installs it)" >&2
  exit 77
fi
exe=$(realpath "$1")
shot=""
[ $# -lt 2 ] || shot=$(realpath -m "$2")
e2e_setup "$exe"

# fcitx5 takes the keyboard and mozc from its profile.
mkdir -p "$E2E_TMP/.config/fcitx5"
cat >"$E2E_TMP/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF

as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R 65534:65534 "$E2E_TMP"
  chmod 755 "$E2E_TMP"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  [ -z "$shot" ] || { touch "$shot" && chown 65534:65534 "$shot"; }
fi
status=0
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$E2E_TMP" DISPLAY="$DISPLAY" LC_ALL=C.UTF-8 \
  XDG_RUNTIME_DIR="$E2E_TMP/runtime" E2E_TMP="$E2E_TMP" E2E_PROGRAM_DIR="$E2E_PROGRAM_DIR" \
  E2E_DIARY_DIR="$E2E_DIARY_DIR" E2E_WINDOW_TIMEOUT="$E2E_WINDOW_TIMEOUT" \
  dbus-run-session -- bash "$0" --inside "$exe" "$shot" || status=$?
[ -n "$shot" ] && [ "$(id -u)" -eq 0 ] && chown "$(stat -c %u:%g "$(dirname "$shot")")" "$shot"
exit "$status"
