#!/usr/bin/env bash
# The site of a 30-year diary (360 months, 10,957 day pages), made by --rebuild-site from the
# day pages alone and walked in headless Chromium: from the frame page to its calendar, then
# by the calendars' << links back to the first month and by >> links forward again; every
# month's calendar page must be reached, each as the DOM Chromium built says. Also times the
# rebuild from nothing, again with nothing to change, and --check-site.
# Usage: bench/site_months.sh build/src/zeruriru4 [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exe=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-sitemonths.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 "$here/make_lifetime_diary.py" "$work/diary" 30 >/dev/null
mkdir -p "$work/program"
cp "$exe" "$work/program/zeruriru4"
printf '[Kovrane4]\r\nDiaryDir=%s\r\nFrameTitle=Kovrane\r\n' "$work/diary" >"$work/program/kovrane4.ini"
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; e=$(date +%s.%N); echo "$e - $s" | bc; }
echo "rebuild from nothing: $(seconds "$work/program/zeruriru4" --rebuild-site) s"
echo "rebuild again:        $(seconds "$work/program/zeruriru4" --rebuild-site) s"
echo "check the links:      $(seconds "$work/program/zeruriru4" --check-site) s"
"$work/program/zeruriru4" --check-site >/dev/null 2>&1 || { echo "FAIL: --check-site found broken links" >&2; exit 1; }

flags=(--headless --disable-gpu --no-first-run "--user-data-dir=$work/profile" --allow-file-access-from-files)
[ "$(id -u)" -ne 0 ] || flags=(--no-sandbox "${flags[@]}")
dom() { chromium "${flags[@]}" --dump-dom "file://$1" 2>/dev/null; }
link() { # DOM ARROW: the href of the calendar's << or >> link
  { grep -o "<a href=\"[^\"]*\" target=\"_self\">$2</a>" <<<"$1" || true; } | sed 's/<a href="\([^"]*\)".*/\1/'
}
diary=$work/diary
start=$(dom "$diary/index.html" | grep -io '<frame [^>]*src="[^"]*"' | head -1 | sed 's/.*src="\([^"]*\)".*/\1/I')
[ -n "$start" ] || { echo "FAIL: the frame page has no frame" >&2; exit 1; }
declare -A seen=()
page=$diary/$start
count=0
for arrow in '&lt;&lt;' '&gt;&gt;'; do
  while :; do
    d=$(dom "$page")
    title=$({ grep -o '<title>[^<]*</title>' <<<"$d" || true; } | head -1)
    [ -n "$title" ] || { echo "FAIL: $page did not open" >&2; exit 1; }
    if [ -z "${seen[$page]:-}" ]; then seen[$page]=1; count=$((count + 1)); fi
    next=$(link "$d" "$arrow")
    [ -n "$next" ] || break
    page=$(dirname "$page")/$next
  done
done
months=$(find "$diary/Diary" -maxdepth 1 -name 'm_*.html' | wc -l)
echo "calendar pages reached in Chromium from the frame page: $count of $months"
[ "$count" -eq "$months" ] || exit 1
if [ -n "$shot" ]; then
  chromium "${flags[@]}" --hide-scrollbars --window-size=900,620 "--screenshot=$shot" "file://$diary/index.html" >/dev/null 2>&1
  echo "screenshot: $shot"
fi
