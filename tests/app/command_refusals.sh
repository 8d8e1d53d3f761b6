#!/usr/bin/env bash
# The command line's refusals, one table: the words given, the exit code and what is said on
# stderr. One command per run; a word the command does not take ends it with 2, the word
# named; a book is refused before Chromium runs (a fake Chromium notes any start).
# Usage: command_refusals.sh path/to/zeruriru4
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-refusals.XXXXXX")
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
chmod 755 "$work"
failed=0
d="$work/diary"
mkdir -p "$work/program" "$d/Diary/2002_06" "$work/out" "$work/readonly"
cp "$exe" "$work/program/zeruriru4"
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$d" >"$work/program/kovrane4.ini"
printf '<HTML>\r\n<HEAD>\r\n<TITLE>T</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE="3">a<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' \
  >"$d/Diary/2002_06/06_14.html"
printf '%%PDF-1.4 old book\n' >"$work/out/old.pdf"
ln -s "$d" "$work/link"
printf '#!/bin/sh\ntouch "%s/chromium-ran"\nexit 1\n' "$work" >"$work/chromium"
chmod 755 "$work/chromium"
chmod -R a+rX "$work"
chmod 555 "$work/readonly"
chmod 777 "$work/program" # a portable copy, for nobody too
touch "$work/set-up"
# A folder without write permission stops root only on a read-only mount: as root, the
# read-only rows run as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
ro=$(printf '書き込みが許可されていません（%s）。' "Permission denied")

# ARGS (one string, split at "|"), CODE, TEXT that stderr holds (empty: stderr is empty)
rows=(
  "--rebuild-site|--bogus"            2 "zeruriru4: --rebuild-site では使えない言葉です: --bogus"
  "--check-site|extra"                2 "zeruriru4: --check-site では使えない言葉です: extra"
  "--export-text|$work/x|--book|$work/y.pdf" 2 "一度に使えるコマンドは一つです: --export-text と --book"
  "--version|--search|x"              2 "一度に使えるコマンドは一つです: --version と --search"
  "--stats|2025|--bogus"              2 "zeruriru4: --stats では使えない言葉です: --bogus"
  "--stats|2025|2026"                 2 "--stats では使えない言葉です: 2026"
  "--on-this-day|06/14|07/01"         2 "--on-this-day では使えない言葉です: 07/01"
  "--help|extra"                      2 "--help では使えない言葉です: extra"
  "--bogus"                           2 "zeruriru4: 不明なオプション: --bogus"$'\n'"使い方は zeruriru4 --help で表示されます。"
  "stray"                             2 "zeruriru4: 使えない言葉です: stray"
  "--search|-x|--bogus"               1 ""
  "-platform|offscreen|--version"     0 ""
  "--export-text"                     2 "zeruriru4: --export-text の後に フォルダ を指定してください。"
  "--export-text|$work/x|--per-year|--per-year" 2 "--per-year は一度だけ指定してください。"
  "--export-text|$work/x|--pdf"       2 "--export-text では使えない言葉です: --pdf"
  "--export-text|$work/x|--to"        2 "--to の後に YYYY/MM/DD を指定してください。"
  "--export-text|$d"                  2 "書き出し先が日記フォルダの中です。日記フォルダの外を選んでください: $d"
  "--export-text|$work/link/copy"     2 "書き出し先が日記フォルダの中です。"
  "--book"                            2 "zeruriru4: --book の後に 本.pdf を指定してください。"
  "--book|$work/y.pdf|--from|2026/13/01" 2 "日付は YYYY/MM/DD で指定してください: 2026/13/01"
  "--book|$work/y.pdf|--paper|b5"     2 "紙の大きさは bunko, b6, a5, a4 のどれかです: b5"
  "--book|$work/y.pdf|--force=yes"    2 "--book では使えない言葉です: --force=yes"
  "--book|$work/y.pdf|$work/z.pdf"    2 "--book では使えない言葉です: $work/z.pdf"
  "--book|$d/book.pdf"                2 "zeruriru4: 書き出し先が日記フォルダの中です。日記フォルダの外を選んでください: $d/book.pdf"
  "--book|$d/Diary/../book.pdf"       2 "書き出し先が日記フォルダの中です。"
  "--book|$work/link/book.pdf"        2 "書き出し先が日記フォルダの中です。"
  "--book|$work/out/old.pdf"          2 "zeruriru4: $work/out/old.pdf はもうあります。置き換えるときは --force を付けてください。"
  "--book|$work/missing/b.pdf|--force" 2 "zeruriru4: PDF を書くフォルダがありません: $work/missing"
  "--book|$work/out/b.txt"            2 "zeruriru4: 本のファイル名は .pdf で終えてください: $work/out/b.txt"
  "--book|$work/out/book"             2 "本のファイル名は .pdf で終えてください"
  "--book|$work/out/new.pdf"          2 "zeruriru4: 本を PDF にまとめる部品を読み込めません。画面の部品 libzeruriru4-window.so を実行ファイルと同じフォルダに置いてください。"
  "ro:--book|$work/readonly/b.pdf"    2 "zeruriru4: フォルダに書き込めません: $work/readonly"$'\n'"$ro"
  "ro:--export-text|$work/readonly"   2 "zeruriru4: フォルダに書き込めません: $work/readonly"$'\n'"$ro"
  "ro:--export-text|$work/readonly/sub" 2 "zeruriru4: 書き出し先のフォルダを作れません: $work/readonly/sub"$'\n'"$ro"
)
for ((i = 0; i < ${#rows[@]}; i += 3)); do
  row=${rows[i]} want=${rows[i + 1]} said=${rows[i + 2]}
  runner=()
  case $row in ro:*) row=${row#ro:} runner=("${as_user[@]}") ;; esac
  IFS='|' read -r -a args <<<"$row"
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 CHROMIUM="$work/chromium" HOME="$work" \
    "${runner[@]}" "$work/program/zeruriru4" "${args[@]}" >"$work/stdout" 2>"$work/stderr"
  code=$?
  set -e
  err=$(cat "$work/stderr")
  if [ "$code" -ne "$want" ]; then
    echo "FAIL: ${args[*]}: exit $code, wanted $want: $err" >&2
    failed=1
  elif [ -z "$said" ] && [ -n "$err" ]; then
    echo "FAIL: ${args[*]}: said $err" >&2
    failed=1
  elif [[ $err != *"$said"* ]]; then
    echo "FAIL: ${args[*]}: said"$'\n'"$err"$'\n'"wanted"$'\n'"$said" >&2
    failed=1
  elif [ "$want" -eq 2 ] && [ -s "$work/stdout" ]; then
    echo "FAIL: ${args[*]}: printed $(cat "$work/stdout")" >&2
    failed=1
  fi
done
[ ! -e "$work/chromium-ran" ] || { echo "FAIL: Chromium ran for a refused book" >&2; failed=1; }
[ "$(cat "$work/out/old.pdf")" = '%PDF-1.4 old book' ] || { echo "FAIL: old.pdf changed" >&2; failed=1; }
[ -z "$(find "$d" -newer "$work/set-up")" ] ||
  { echo "FAIL: the diary folder changed: $(find "$d" -newer "$work/set-up")" >&2; failed=1; }
[ -z "$(ls -A "$work/readonly")" ] || { echo "FAIL: written into the read-only folder" >&2; failed=1; }
[ ! -e "$work/x" ] && [ ! -e "$work/y.pdf" ] || { echo "FAIL: a refused command wrote" >&2; failed=1; }
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
