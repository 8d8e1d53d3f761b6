#!/usr/bin/env bash
# --rebuild-site and --check-site run by the built program without a display: the figures,
# a second rebuild that writes nothing, the broken links listed "page<TAB>link<TAB>reason",
# and the exit codes (0 done or all well, 1 broken links, 2 an error).
# Usage: site_commands.sh path/to/zeruriru4
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/program" "$work/diary/Diary/2002_06"
cp "$exe" "$work/program/zeruriru4"
run() { # ARGS...: status in $code, stdout in $work/out, stderr in $work/err
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" "$@" >"$work/out" 2>"$work/err"
  code=$?
  set -e
}
run --rebuild-site
[ "$code" -eq 2 ] && grep -qF '設定ファイルがありません' "$work/err" || fail "no settings: $code $(cat "$work/err")"
run --check-site
[ "$code" -eq 2 ] || fail "no settings, --check-site: $code"

printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"
printf '<HTML>\r\n<HEAD>\r\n<TITLE>T</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">a<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' \
  >"$work/diary/Diary/2002_06/06_14.html"
run --rebuild-site
[ "$code" -eq 0 ] || fail "--rebuild-site: $code $(cat "$work/err")"
grep -qF '1か月分を作り直しました。変わったファイル 3、そのままのファイル 0' "$work/out" || fail "figures: $(cat "$work/out")"
grep -qF '<a href="2002_06/06_14.html">14</a>' "$work/diary/Diary/m_02_06.html" || fail "June's calendar has no 14th"
[ -f "$work/diary/index.html" ] && [ -f "$work/diary/Diary/Diary_Top.html" ] || fail "no frame or top page"
run --rebuild-site
grep -qF '変わったファイル 0、そのままのファイル 1' "$work/out" || fail "a second rebuild: $(cat "$work/out")"
run --check-site
[ "$code" -eq 0 ] && [ ! -s "$work/out" ] || fail "a healthy site: $code $(cat "$work/out" "$work/err")"

# A public address that makes no feed is said, with why, and no atom.xml is written.
printf '[Kovrane4]\r\nDiaryDir=%s\r\nSiteAddress=example.jp/diary\r\n' "$work/diary" >"$work/program/kovrane4.ini"
run --rebuild-site
[ "$code" -eq 0 ] && grep -qF 'フィード（atom.xml）は作りませんでした。公開アドレスは https:// で始めてください。' "$work/err" ||
  fail "no feed not said: $code $(cat "$work/err")"
[ ! -e "$work/diary/atom.xml" ] || fail "a feed made from a bad address"
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary" >"$work/program/kovrane4.ini"

printf '<HTML><BODY><a href="nothere.html">x</a></BODY></HTML>' >"$work/diary/Diary/mine.html"
run --check-site
[ "$code" -eq 1 ] || fail "a broken link: exit $code"
[ "$(cat "$work/out")" = "$(printf 'Diary/mine.html\tnothere.html\tファイルがありません')" ] ||
  fail "the list: $(cat "$work/out")"
echo PASS
