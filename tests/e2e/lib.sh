# shellcheck shell=bash disable=SC2034 # the window places below are used by the callers
# Helpers shared by the scripts that drive the real window under Xvfb with xdotool.
# Sourced, not run. Callers use `set -euo pipefail` and call e2e_setup first.
#
# Places on the window are in pixels from its top-left corner (design twips / 15). With
# E2E_SCALE set (2, 1.5), the program runs under that QT_SCALE_FACTOR on a screen large
# enough, and every place is scaled to the screen's pixels.
E2E_SCALE=${E2E_SCALE:-1}

# e2e_scaled N...: the places in screen pixels.
e2e_scaled() {
  local n
  for n in "$@"; do
    awk -v n="$n" -v s="$E2E_SCALE" 'BEGIN { printf "%d\n", n * s + 0.5 }'
  done
}

# xdotool reads the text to type, and bash tells its characters apart, in the locale.
export LC_ALL=C.UTF-8

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "${E2E_TMP:-}" ] && [ -s "$E2E_TMP/program.log" ]; then
    echo "--- program output ---" >&2
    cat "$E2E_TMP/program.log" >&2
  fi
  if [ -n "${E2E_XVFB_PID:-}" ] && ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    echo "--- Xvfb has ended ---" >&2
    cat "$E2E_TMP/xvfb.log" >&2 2>/dev/null || true
  fi
  exit 1
}

e2e_log() {
  echo "-- $*"
}

# How long a start may take to show the main window; the scripts' own check of their
# failures shortens it.
E2E_WINDOW_TIMEOUT=${E2E_WINDOW_TIMEOUT:-60}

# e2e_on_exit FUNCTION: runs FUNCTION when the script ends, once the program is stopped.
# The only way to add to the cleanup: a trap of the script's own would end the script with
# the status of its last command instead of the test's.
E2E_EXIT_HOOKS=()
e2e_on_exit() {
  E2E_EXIT_HOOKS+=("$1")
}

# Stops what we started; the trap runs this on every exit, and the script ends with the
# status it had.
e2e_cleanup() {
  local status=$? hook
  if [ -n "${E2E_PROGRAM_PID:-}" ] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
    kill "$E2E_PROGRAM_PID" 2>/dev/null || true
    sleep 0.5
    kill -9 "$E2E_PROGRAM_PID" 2>/dev/null || true
  fi
  for hook in "${E2E_EXIT_HOOKS[@]}"; do
    "$hook" || true
  done
  if [ -n "${E2E_XVFB_PID:-}" ] && kill -0 "$E2E_XVFB_PID" 2>/dev/null; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [ -z "${E2E_OWNS_TMP:-}" ]; then
    : # a script run inside another's session leaves the folders to it
  elif [ -n "${E2E_TMP:-}" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$E2E_TMP"
  elif [ -n "${E2E_TMP:-}" ]; then
    echo "kept $E2E_TMP" >&2
  fi
  exit "$status"
}

# e2e_setup EXECUTABLE: skips (77) without Xvfb or xdotool, makes the temporary folders
# (program folder with a copy of the executable, diary folder) and starts Xvfb.
e2e_setup() {
  local exe=$1
  for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed" >&2
      exit 77
    fi
  done
  [ -x "$exe" ] || e2e_fail "no executable at '$exe'"

  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-e2e.XXXXXX")
  E2E_OWNS_TMP=1
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM
  E2E_PROGRAM_DIR=$E2E_TMP/program
  E2E_DIARY_DIR=$E2E_TMP/diary
  mkdir -p "$E2E_PROGRAM_DIR" "$E2E_DIARY_DIR" "$E2E_TMP/runtime"
  chmod 700 "$E2E_TMP/runtime"
  cp "$exe" "$E2E_PROGRAM_DIR/zeruriru4"
  cp "$(dirname "$exe")/libzeruriru4-window.so" "$E2E_PROGRAM_DIR/"

  # Xvfb picks a free display itself and writes its number to the descriptor. -noreset: a
  # server resets when its last client leaves (the program killed), and a program started
  # during the reset cannot connect.
  local width height
  # E2E_SCREEN_SIZE: a larger screen, for more than one window side by side.
  # shellcheck disable=SC2086
  read -r width height < <(e2e_scaled ${E2E_SCREEN_SIZE:-1024 768} | xargs)
  Xvfb -displayfd 9 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset 9>"$E2E_TMP/display" \
    >"$E2E_TMP/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local _
  for _ in $(seq 100); do
    [ -s "$E2E_TMP/display" ] && break
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_fail "Xvfb ended: $(cat "$E2E_TMP/xvfb.log")"
    sleep 0.1
  done
  [ -s "$E2E_TMP/display" ] || e2e_fail "Xvfb gave no display number within 10 s"
  DISPLAY=:$(tr -d '[:space:]' <"$E2E_TMP/display")
  export DISPLAY
  for _ in $(seq 100); do
    timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  timeout 2 xdotool getdisplaygeometry >/dev/null 2>&1 || e2e_fail "Xvfb on $DISPLAY does not answer"
  e2e_log "Xvfb on $DISPLAY"
}

# e2e_write_settings LEFT TOP: the settings file a user would have after the first start,
# Shift-JIS (plain ASCII here) with CR LF line ends.
e2e_write_settings() {
  printf '[Kovrane4]\r\nDiaryDir=%s\r\nFormLeft=%s\r\nFormTop=%s\r\n' \
    "$E2E_DIARY_DIR" "$1" "$2" >"$E2E_PROGRAM_DIR/kovrane4.ini"
}

# What the program's environment holds beyond the ordinary (an input method's variables).
E2E_PROGRAM_ENV=()

# Starts the copy in the program folder as a user would, with an ordinary environment of
# its own: nothing the test runner exports (QT_QPA_PLATFORM=offscreen) reaches it.
# Sets E2E_WINDOW to the main window's id.
e2e_start_program() {
  e2e_launch_program
  E2E_WINDOW=$(e2e_wait_window '^Zeruriru4$' "$E2E_WINDOW_TIMEOUT") ||
    e2e_fail "the main window did not appear within $E2E_WINDOW_TIMEOUT s"
}

# The same start, without waiting for the main window (a question may come first).
e2e_launch_program() {
  # A Japanese user's locale where the machine has it; the program must not need it.
  # (grep reads every line: with -q, locale could die of SIGPIPE and fail the pipeline.)
  local locale=C.UTF-8
  if locale -a 2>/dev/null | grep -ix 'ja_JP.utf-\?8' >/dev/null; then
    locale=ja_JP.UTF-8
  fi
  (
    cd "$E2E_PROGRAM_DIR" || exit 1
    exec env -i PATH=/usr/bin:/bin HOME="$E2E_TMP" DISPLAY="$DISPLAY" QT_QPA_PLATFORM=xcb \
      LANG="$locale" XDG_RUNTIME_DIR="$E2E_TMP/runtime" ${TZ:+TZ="$TZ"} \
      QT_SCALE_FACTOR="$E2E_SCALE" "${E2E_PROGRAM_ENV[@]}" ./zeruriru4
  ) >"${E2E_PROGRAM_LOG:-$E2E_TMP/program.log}" 2>&1 &
  E2E_PROGRAM_PID=$!
  E2E_WINDOW=
  e2e_log "started zeruriru4 (pid $E2E_PROGRAM_PID, LANG=$locale)"
}

# e2e_end_program SIGNAL: sends the signal and waits until the program is gone; sets
# E2E_END_STATUS to how it ended (its exit status, or 128 + the signal).
e2e_end_program() {
  kill "-$1" "$E2E_PROGRAM_PID"
  E2E_END_STATUS=0
  wait "$E2E_PROGRAM_PID" 2>/dev/null || E2E_END_STATUS=$?
  E2E_PROGRAM_PID=
}

# e2e_wait_window NAME_REGEX SECONDS: prints the id of the first shown window so named.
e2e_wait_window() {
  local id
  id=$(timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
  [ -n "$id" ] || return 1
  echo "$id"
}

# e2e_wait_dialog CAPTION SECONDS: prints the id of a shown window of the program, other
# than the main window, with that caption. Found by class and compared by the name
# getwindowname reads: under LANG=C Qt writes WM_NAME as Latin-1, which a search by name
# with a Japanese pattern misses.
e2e_wait_dialog() {
  local _ id
  for _ in $(seq $(($2 * 10))); do
    for id in $(timeout 2 xdotool search --onlyvisible --classname '^zeruriru4$' 2>/dev/null); do
      [ "$id" != "$E2E_WINDOW" ] || continue
      if [ "$(timeout 2 xdotool getwindowname "$id" 2>/dev/null)" = "$1" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# e2e_wait_window_gone ID SECONDS
e2e_wait_window_gone() {
  local _
  for _ in $(seq $(($2 * 10))); do
    timeout 2 xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    timeout 2 xdotool search --onlyvisible --name '.' 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  return 1
}

# e2e_wait_file PATH SECONDS
e2e_wait_file() {
  local _
  for _ in $(seq $(($2 * 10))); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# e2e_click X Y: a left click at a window position.
e2e_click() {
  # shellcheck disable=SC2046
  timeout 5 xdotool mousemove --window "$E2E_WINDOW" $(e2e_scaled "$1" "$2") click 1
  sleep 0.2
}

# e2e_type TEXT: types into the focused field. A character outside the keymap (all
# Japanese) would make xdotool bind it to a spare key for one press and unbind it right
# after; a program that reads the changed keymap only after the unbinding sees a key without
# a symbol and loses the character. So each such character first gets a key of its own for
# the rest of the run (a key without a symbol, or one of the unused XF86 keys), and xdotool
# finds it in the keymap. Past those keys, xdotool's own binding is left to do it, slowly.
declare -A E2E_BOUND_CHARS=()
E2E_SPARE_KEYCODES=()
e2e_bind_chars() {
  command -v xmodmap >/dev/null || return 1
  if [ ${#E2E_SPARE_KEYCODES[@]} -eq 0 ] && [ ${#E2E_BOUND_CHARS[@]} -eq 0 ]; then
    mapfile -t E2E_SPARE_KEYCODES < <(timeout 5 xmodmap -pke | awk 'NF == 3 || $4 ~ /^XF86/ { print $2 }')
  fi
  local text=$1 i ch bound=0 all=0
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    [[ $ch =~ [^\ -~] ]] || continue
    [ -n "${E2E_BOUND_CHARS[$ch]:-}" ] && continue
    [ ${#E2E_SPARE_KEYCODES[@]} -gt 0 ] || { all=1; continue; }
    timeout 5 xmodmap -e "keycode ${E2E_SPARE_KEYCODES[0]} = $(printf 'U%04X' "'$ch")" || return 1
    E2E_BOUND_CHARS[$ch]=${E2E_SPARE_KEYCODES[0]}
    E2E_SPARE_KEYCODES=("${E2E_SPARE_KEYCODES[@]:1}")
    bound=1
  done
  # Time for the program to read the new keymap before the first press.
  [ $bound -eq 0 ] || sleep 0.5
  return $all
}

e2e_type() {
  local delay=30
  if [[ $1 =~ [^\ -~] ]] && ! e2e_bind_chars "$1"; then
    delay=250
  fi
  timeout 120 xdotool type --delay "$delay" -- "$1"
  sleep 0.2
}

e2e_key() {
  timeout 5 xdotool key --clearmodifiers "$@"
  sleep 0.2
}

# e2e_answer_box CAPTION KEY: waits for a message box with that caption, gives it the key
# (Return takes the default button) and waits until it is gone.
e2e_answer_box() {
  local box
  box=$(e2e_wait_dialog "$1" 15) || e2e_fail "no message box '$1' appeared"
  timeout 5 xdotool windowfocus --sync "$box" || true
  e2e_key "$2"
  e2e_wait_window_gone "$box" 10 || e2e_fail "message box '$1' did not close on $2"
}

# Day page of a date (YYYY-MM-DD) under the diary folder.
e2e_day_page() {
  local y m d
  IFS=- read -r y m d <<<"$1"
  echo "$E2E_DIARY_DIR/Diary/${y}_${m}/${m}_${d}.html"
}

e2e_decode() {
  iconv -f CP932 -t UTF-8 "$1"
}

# Window places (pixels), used by the scripts that source this file.
E2E_TITLE_FIELD=(60 138)      # Text2
E2E_BODY_FIELD=(100 220)      # Text1
E2E_WEATHER_BOX=(590 147)     # Picture9
E2E_SAVE_SQUARE=(116 60)      # Label5_0
E2E_DIARY_TILE=(116 128)      # Label17_0 (its icon), output panel shown
E2E_CLOSE_BOX=(766 8)         # Label18
# Image9_i in the weather palette, which opens over the box.
e2e_weather_choice() {
  echo "596 $((128 + 36 * $1 + 18))"
}
# Label11_i in the calendar.
e2e_day_cell() {
  echo "$((622 + 8 + 16 * ($1 % 7) + 8)) $((10 + 48 + 16 * ($1 / 7) + 8))"
}
