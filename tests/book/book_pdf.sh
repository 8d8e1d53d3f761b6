#!/usr/bin/env bash
# The built program makes a real book with Chromium, checked with poppler-utils: the paper
# size in points, every font embedded and subset and none of Type 3, every title of a 横書き
# book in date order, every character of a 縦書き book's range, one image per photo, the
# characters no font of the book has listed; and the
# mistakes of the command line end with 2 and say why.
# Usage: book_pdf.sh path/to/zeruriru4    (exit 77: Chromium or poppler-utils missing)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
for tool in chromium pdfinfo pdffonts pdftotext pdfimages iconv base64; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-book.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program" "$work/diary/pict"
cp "$exe" "$work/program/zeruriru4"
cp "$(dirname "$exe")/libzeruriru4-window.so" "$work/program/" # it scales the photos
printf '[Kovrane4]\r\nDiaryDir=%s\r\nFrameTitle=テストの日記\r\nPhotoDiary=1\r\n' "$work/diary" >"$work/program/kovrane4.ini"
# page DATE TITLE BODY [PHOTO]: a day page as the diary writes it, in Shift-JIS.
page() {
  local f="$work/diary/Diary/${1:0:4}_${1:5:2}/${1:5:2}_${1:8:2}.html" header=''
  mkdir -p "$(dirname "$f")"
  [ -z "${4:-}" ] || header="<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"><TR><TD><IMG SRC=\"../../pict/$4\"></TD></TR></TABLE>"
  printf '<HTML>\r\n<HEAD>\r\n<TITLE>%s</TITLE>\r\n<!--晴れ-->\r\n</HEAD>\r\n<BODY>\r\n%s<BASEFONT SIZE="3">%s<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n' \
    "$2" "$header" "$3" | iconv -f UTF-8 -t CP932 >"$f"
}
# A 2x2 JPEG.
base64 -d >"$work/diary/pict/photo.jpg" <<'JPG'
/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAP//////////////////////////////////////////////////////////////////////////////////////wAALCAACAAIBAREA/8QAFAABAAAAAAAAAAAAAAAAAAAAA//EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AN//Z
JPG
# A 3000×2000 photo: more pixels than 300 dpi on an A5 page needs.
python3 - "$work/diary/pict/large.png" <<'PY'
import struct, sys, zlib
w, h = 3000, 2000
row = bytes(x * 255 // w for x in range(w) for _ in range(3))
raw = b"".join(b"\0" + row for _ in range(h))
chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
PY
page 2026-11-30 '霜月の終わり' '十一月は今日で終わり。' large.png
page 2026-12-01 '師走' '12月1日、雪が3cm積もった。' photo.jpg
page 2026-12-13 '日曜' '漢字《かんじ》を書いた。'
# The same day saved in UTF-8 by another editor, with letters the book's fonts lack.
f="$work/diary/Diary/2026_12/12_13.html"
printf '<HTML>\r\n<HEAD>\r\n<META http-equiv="Content-Type" content="text/html; charset=UTF-8">\r\n<TITLE>日曜</TITLE>\r\n</HEAD>\r\n<BODY>\r\n漢字《かんじ》を書いた。மலை<BR>\r\n</BODY>\r\n</HTML>\r\n' >"$f"
run() { # ARGS...: the command's status in $code, its stderr in $work/err
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" "$@" >"$work/out" 2>"$work/err"
  code=$?
  set -e
}
points() { pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p'; }
near() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 1.5 && d > -1.5) }'; }
fonts_ok() {
  local list
  list=$(pdffonts "$1" | tail -n +3)
  [ -n "$list" ] || fail "$1 has no fonts"
  ! grep -q 'Type 3' <<<"$list" || fail "$1 has a Type 3 font:"$'\n'"$list"
  awk '{ if ($(NF-4) != "yes" || $(NF-3) != "yes") bad = 1 } END { exit bad }' <<<"$list" ||
    fail "$1 has a font not embedded or not subset:"$'\n'"$list"
}

run --book "$work/flat.pdf" --horizontal --paper a5
[ "$code" -eq 0 ] || fail "--book --horizontal: exit $code $(grep -v dbus "$work/err")"
grep -qF '本のフォントにない文字があります' "$work/err" && grep -qF '2026/12/13 ம (U+0BAE)' "$work/err" ||
  fail "the characters no font has are not listed: $(grep -v dbus "$work/err")"
read -r w h < <(points "$work/flat.pdf")
near "$w" 419.53 && near "$h" 595.28 || fail "A5 is $w x $h pt"
fonts_ok "$work/flat.pdf"
titles=$(pdftotext "$work/flat.pdf" - | grep -oE '霜月の終わり|師走|日曜' | tr '\n' ' ')
[ "$titles" = '霜月の終わり 師走 日曜 ' ] || fail "titles in the book: $titles"
# One image per photo: the small one at its own 2×2 pixels, the large one scaled to the A5
# page's 114 mm of text width at 300 dpi.
images=$(pdfimages -list "$work/flat.pdf" | tail -n +3 | awk '{ print $4 "x" $5 }' | sort | tr '\n' ' ')
[ "$images" = '1346x897 2x2 ' ] || fail "the images are not one per photo at up to 300 dpi: $images"
! [ -e "$work/.flat.pdf.part" ] || fail "the part file was left"

run --book "$work/tate.pdf" --paper bunko --from 2026/12/01 --era
[ "$code" -eq 0 ] || fail "--book bunko: exit $code $(grep -v dbus "$work/err")"
read -r w h < <(points "$work/tate.pdf")
near "$w" 297.64 && near "$h" 419.53 || fail "文庫 is $w x $h pt"
fonts_ok "$work/tate.pdf"
text=$(pdftotext "$work/tate.pdf" - | tr -d ' \n\f')
for ch in $(printf '%s' '師走12月1日雪が3cm積もった日曜漢字かんじを書いた令和' | grep -o .); do
  grep -qF "$ch" <<<"$text" || fail "the 縦書き book lacks $ch"
done
! grep -qF '霜月' <<<"$text" || fail "a day before --from is in the book"
# The glyphs' places are written to a hundredth, not to eight figures.
python3 - "$work/tate.pdf" <<'PY' || fail "the book's glyph places are not rounded"
import re, sys, zlib
pdf = open(sys.argv[1], "rb").read()
places = []
for m in re.finditer(rb"<<[^<>]*?/Length (\d+)[^<>]*>>\s*stream\r?\n", pdf):
    try:
        places += re.findall(rb"(\S+) (\S+) Td <", zlib.decompress(pdf[m.end():m.end() + int(m.group(1))]))
    except zlib.error:
        pass
assert places and all(len(n.split(b".")[-1]) <= 2 for p in places for n in p if b"." in n), places[:5]
PY

# Chromium's own words (D-Bus and the like) are not the program's to print.
! grep -qE 'dbus|ERROR:' "$work/err" || fail "Chromium's output was printed: $(cat "$work/err")"

# A Chromium that fails: the reason first, its chatter in a file named there (or with --verbose
# in the message), and the old book stays.
cat >"$work/bad-chromium" <<'SH'
#!/bin/sh
echo "[1:2:ERROR:dbus/bus.cc:405] Failed to connect to the bus" >&2
exit 21
SH
chmod +x "$work/bad-chromium"
cp "$work/tate.pdf" "$work/kept.pdf"
set +e
env -u DISPLAY CHROMIUM="$work/bad-chromium" "$work/program/zeruriru4" --book "$work/kept.pdf" --force >/dev/null 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] || fail "a failing Chromium: exit $code"
reason=$(grep -v '%' "$work/err" | head -1)
[ "$reason" = 'zeruriru4: Chromium が PDF を作れませんでした（終了コード 21）。' ] || fail "a failing Chromium is said as: $(cat "$work/err")"
! grep -q 'dbus' "$work/err" || fail "Chromium's chatter was printed: $(cat "$work/err")"
log=$(sed -n 's/^Chromium の出力: //p' "$work/err")
[ -n "$log" ] && grep -q 'Failed to connect to the bus' "$log" || fail "Chromium's output is not in a file named: $(cat "$work/err")"
rm -f "$log"
cmp -s "$work/tate.pdf" "$work/kept.pdf" || fail "a failing Chromium changed the old book"

# In 縦書き the large photo still fits one page: it is not cut over two.
run --book "$work/photo.pdf" --paper bunko --to 2026/11/30
[ "$code" -eq 0 ] || fail "--book --to: exit $code $(grep -v dbus "$work/err")"
placed=$(pdfimages -list "$work/photo.pdf" | tail -n +3 | awk '{ print $1 }' | tr '\n' ' ')
[ "$(wc -w <<<"$placed")" -eq 1 ] || fail "the photo of a 縦書き book is on pages $placed"

# A book of one day, the same date given as both ends.
run --book "$work/one.pdf" --from 2026/12/13 --to 2026/12/13
[ "$code" -eq 0 ] || fail "a one-day book: exit $code $(grep -v dbus "$work/err")"
grep -qF "1日、" "$work/out" || fail "a one-day book: $(cat "$work/out")"
text=$(pdftotext "$work/one.pdf" - | tr -d ' \n\f')
grep -qF '書' <<<"$text" && ! grep -qF '雪' <<<"$text" ||
  fail "the one-day book is not that day's: $text"
# An existing PDF is replaced only when --force says so.
cp "$work/one.pdf" "$work/one.before"
run --book "$work/one.pdf" --from 2026/12/01 --to 2026/12/01
[ "$code" -eq 2 ] && grep -qF 'はもうあります。置き換えるときは --force を付けてください。' "$work/err" ||
  fail "an existing PDF without --force: $code $(cat "$work/err")"
cmp -s "$work/one.pdf" "$work/one.before" || fail "the existing PDF changed without --force"
run --book "$work/one.pdf" --from 2026/12/01 --to 2026/12/01 --force
[ "$code" -eq 0 ] || fail "--force: exit $code $(grep -v dbus "$work/err")"
text=$(pdftotext "$work/one.pdf" - | tr -d ' \n\f')
grep -qF '雪' <<<"$text" && ! grep -qF '書' <<<"$text" || fail "--force did not replace the PDF: $text"
# Three months of a year's diary: the contents give the page each month starts on (where its
# heading first stands) in 縦書き and 横書き, and the outline holds each month with its days.
mkdir -p "$work/program2"
cp "$work/program/zeruriru4" "$work/program/libzeruriru4-window.so" "$work/program2/"
python3 "$(dirname "$0")/../../bench/make_lifetime_diary.py" "$work/diary2" 1 >/dev/null
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$work/diary2" >"$work/program2/kovrane4.ini"
for kind in bunko a5-horizontal; do
  set +e
  if [ "$kind" = bunko ]; then
    env -u DISPLAY "$work/program2/zeruriru4" --book "$work/q-$kind.pdf" --paper bunko --from 2026/01/01 --to 2026/03/31 >/dev/null 2>"$work/err"
  else
    env -u DISPLAY "$work/program2/zeruriru4" --book "$work/q-$kind.pdf" --paper a5 --horizontal --from 2026/01/01 --to 2026/03/31 >/dev/null 2>"$work/err"
  fi
  code=$?
  set -e
  [ "$code" -eq 0 ] || fail "$kind: exit $code $(cat "$work/err")"
  python3 - "$work/q-$kind.pdf" "$kind" <<'PY' || fail "$kind: the contents or the outline are wrong"
import re, subprocess, sys
pdf, kind = sys.argv[1], sys.argv[2]
pages = int(re.search(r"Pages:\s+(\d+)", subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout).group(1))
def tokens(first, last):
    text = subprocess.run(["pdftotext", "-raw", "-f", str(first), "-l", str(last), pdf, "-"],
                          capture_output=True, text=True).stdout
    return re.findall(r"\d+|年|月|日", text)
# The contents (page 2): year 年 month 月 page, for each month.
t = tokens(2, 2)
contents = {}
for i in range(len(t) - 4):
    if t[i + 1] == "年" and t[i + 3] == "月" and t[i + 4].isdigit():
        contents[(t[i], t[i + 2])] = int(t[i + 4])
assert list(contents) == [("2026", "1"), ("2026", "2"), ("2026", "3")], (kind, contents)
# Where each month's heading first stands, after the contents.
found = {}
for p in range(3, pages + 1):
    t = tokens(p, p)
    for i in range(len(t) - 3):
        if t[i + 1] == "年" and t[i + 3] == "月" and (t[i], t[i + 2]) in contents:
            found.setdefault((t[i], t[i + 2]), p)
assert found == contents, (kind, "contents", contents, "headings", found)
assert contents[("2026", "2")] - contents[("2026", "1")] > 2, (kind, "a month of one page proves nothing", contents)
# The outline: three months, each with its days, leading to the month's first page.
xml = subprocess.run(["pdftohtml", "-xml", "-stdout", "-i", "-q", pdf], capture_output=True, text=True).stdout
outline = xml[xml.index("<outline>"):]
months = re.findall(r'^<item page="(\d+)">(2026年\d+月)</item>', outline, re.M)
assert [(m, int(p)) for p, m in months] == [("2026年1月", contents[("2026", "1")]), ("2026年2月", contents[("2026", "2")]), ("2026年3月", contents[("2026", "3")])], (kind, months)
days = [(int(p), d) for p, d in re.findall(r'<item page="(\d+)">(\d+月\d+日)', outline)]
assert len(days) == 90, (kind, len(days))
assert days[0] == (contents[("2026", "1")], "1月1日") and days[31][1] == "2月1日" and days[31][0] == contents[("2026", "2")], (kind, days[:2], days[31])
assert all(a[0] <= b[0] for a, b in zip(days, days[1:])), (kind, "days out of order")
PY
done

run --book "$work/x.pdf" --from 2026/13/01
[ "$code" -eq 2 ] && grep -qF '日付は YYYY/MM/DD で指定してください' "$work/err" || fail "bad date: $code $(cat "$work/err")"
run --book "$work/x.pdf" --from 2030/01/01
[ "$code" -eq 2 ] && grep -qF 'その範囲には日記がありません。' "$work/err" || fail "empty range: $code $(cat "$work/err")"
run --book "$work/x.pdf" --paper b5
[ "$code" -eq 2 ] && grep -qF '紙の大きさは bunko, b6, a5, a4 のどれかです' "$work/err" || fail "paper: $code $(cat "$work/err")"
run --book "$work/no-such-folder/x.pdf"
[ "$code" -eq 2 ] && grep -qF 'PDF を書くフォルダがありません' "$work/err" || fail "folder: $code $(cat "$work/err")"
set +e
env -u DISPLAY CHROMIUM="$work/none" "$work/program/zeruriru4" --book "$work/x.pdf" >/dev/null 2>"$work/err"
code=$?
set -e
[ "$code" -eq 2 ] && grep -qF 'パッケージ chromium をインストールしてください' "$work/err" || fail "no Chromium: $code $(cat "$work/err")"
! [ -e "$work/x.pdf" ] || fail "a failed book left a PDF"
echo PASS
