# shellcheck shell=bash
# Headless Chromium for the scripts that look at the published site. Sourced, not run.
# Callers use `set -euo pipefail`, set SITE_TMP to a scratch folder of their own and call
# site_need_chromium first.

SITE_CHROMIUM=${SITE_CHROMIUM:-/usr/bin/chromium}
# One browser run: start, load, print; a stuck one is ended (and killed 5 s later).
SITE_BROWSER_SECONDS=${SITE_BROWSER_SECONDS:-45}

# Skips (77) where Chromium is not installed.
site_need_chromium() {
  if [ ! -x "$SITE_CHROMIUM" ]; then
    echo "SKIP: no Chromium at $SITE_CHROMIUM" >&2
    exit 77
  fi
}

# site_file_url PATH: a file: URL of an absolute path, each byte outside the plain ones
# percent-encoded (the path's UTF-8 bytes, as the browser asks for them).
site_file_url() {
  printf 'file://%s' "$(printf '%s' "$1" | perl -pe 's{([^A-Za-z0-9/._~-])}{sprintf("%%%02X", ord $1)}ge')"
}

# site_browser ARGS...: one headless run with a profile of its own, so that runs can go side
# by side (two runs on one profile would hand their pages to each other). No network is
# touched: the pages are files and every background service is off.
site_browser() {
  local profile status=0
  profile=$(mktemp -d "$SITE_TMP/profile.XXXXXX")
  timeout -k 5 "$SITE_BROWSER_SECONDS" "$SITE_CHROMIUM" --headless --no-sandbox --disable-gpu \
    --disable-quic --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --hide-scrollbars --user-data-dir="$profile" "$@" \
    2>>"$SITE_TMP/chromium.log" || status=$?
  rm -rf "$profile"
  return "$status"
}

# site_open PAGE WIDTH HEIGHT DOM PNG: what a reader gets, in one run: the page's DOM once it
# has loaded (with its frames and pictures), and a screenshot of a window of that size.
site_open() {
  local png
  png=$(realpath -m "$5")
  site_browser --virtual-time-budget=5000 --window-size="$2,$3" --screenshot="$png" \
    --dump-dom "$(site_file_url "$1")" >"$4"
}

# site_screenshot PAGE WIDTH HEIGHT OUT.png
site_screenshot() {
  local out
  out=$(realpath -m "$4")
  site_browser --virtual-time-budget=5000 --window-size="$2,$3" --screenshot="$out" \
    "$(site_file_url "$1")" >/dev/null
  [ -s "$out" ]
}
