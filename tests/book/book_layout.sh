#!/usr/bin/env bash
# How Chromium sets the book, read back from the real PDF as a reader would find it: the
# contents give the page where each month's first heading stands (縦書き and 横書き); no day's
# heading is left at the foot of a page away from its text or photo; a photo day takes no more
# pages than it needs; a month's first page has no running head; and the spine margin
# alternates between facing pages (measured on pdftoppm images); also in the two tiers of A4
# vertical.
# Each day's heading holds a kanji of its own and its first and last lines another, so that
# the page of each is found whatever order pdftotext gives vertical text in.
# Usage: book_layout.sh path/to/zeruriru4    (exit 77: Chromium or poppler-utils missing)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
for tool in chromium pdftotext pdftoppm pdfimages pdfinfo iconv python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-booklayout.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program" "$work/diary/pict"
cp "$exe" "$work/program/zeruriru4"
cp "$(dirname "$exe")/libzeruriru4-window.so" "$work/program/"
printf '[Kovrane4]\r\nDiaryDir=%s\r\nFrameTitle=layout\r\nPhotoDiary=1\r\n' "$work/diary" >"$work/program/kovrane4.ini"

# Two months of days of every length (and one day of the year before), four of them with a large landscape photo and one with
# the same picture put into its body by the image command.
python3 - "$work/diary" <<'PY'
import os, struct, sys, zlib
root = sys.argv[1]
heads = "甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥梅桜菊蘭竹松杉桐楓椿鶴亀鷹鳩雀燕鴨鷺鵜鴎"
firsts = "赤青黄緑紫橙茶灰黒白東西南北春夏秋冬朝昼夜山川海空森林谷岩石砂犬猫馬牛羊豚鹿熊狐狸"
# The last lines' marks: kanji of Shift-JIS that no other text of the book has.
lasts = "".join(c for c in map(chr, range(0x5800, 0x5900))
                if len(c.encode("cp932", "ignore")) == 2 and c not in heads + firsts)[:40]
kana = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
w, h = 1500, 1000
row = bytes(v for x in range(w) for v in (x * 255 // w, 90, 160))
raw = b"".join(b"\0" + row for _ in range(h))
chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
os.makedirs(root + "/pict", exist_ok=True)
open(root + "/pict/wide.png", "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
lengths = [30, 160, 70, 400, 20, 250, 90, 40, 600, 120, 55, 300, 15, 180, 75, 2600, 35, 220, 95, 140]
photos = {3, 8, 14, 27}
markers = open(root + "/../markers", "w")
n = 0
for month in (11, 12):
    for day in range(1, 21):
        i = n
        n += 1
        size = lengths[(i * 7) % len(lengths)]
        text = "".join(kana[(i + k * 5) % len(kana)] for k in range(size))
        lines = [text[k:k + 90] for k in range(0, len(text), 90)]
        lines[0] = firsts[i] + lines[0]
        lines[-1] = lines[-1] + lasts[i]
        photo, kind = "", 1 if i in photos else 0
        if i == 30:
            lines.insert(1, '<img border="0" src="../../pict/wide.png">')
            kind = 2
        if i in photos:
            photo = '<TABLE BORDER="0" CELLSPACING="0" CELLPADDING="0" WIDTH="100%"><TR><TD><IMG SRC="../../pict/wide.png"></TD></TR></TABLE>'
        folder = "%s/Diary/2026_%02d" % (root, month)
        os.makedirs(folder, exist_ok=True)
        page = ("<HTML>\r\n<HEAD>\r\n<TITLE>%s</TITLE>\r\n<!--晴れ-->\r\n</HEAD>\r\n<BODY>\r\n%s<BASEFONT SIZE=\"3\">%s<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n"
                % ("題" + heads[i], photo, "<BR>\r\n".join(lines)))
        open("%s/%02d_%02d.html" % (folder, month, day), "wb").write(page.encode("cp932"))
        markers.write("%d-%02d %s %s %s %d\n" % (month, day, heads[i], firsts[i], lasts[i], kind))
# A long day of the year before: the year's days are a part of their own, and 2026's part
# starts pages later than first guessed, so it is numbered again, and the contents with it.
folder = root + "/Diary/2025_06"
os.makedirs(folder, exist_ok=True)
text = "".join(kana[k % len(kana)] for k in range(3000))
page = ("<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n<BASEFONT SIZE=\"3\">%s<BR>\r\n</BODY>\r\n</HTML>\r\n\r\n"
        % "<BR>\r\n".join(text[k:k + 90] for k in range(0, len(text), 90)))
open(folder + "/06_30.html", "wb").write(page.encode("cp932"))
PY

book() { # NAME ARGS...
  local name=$1
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY "$work/program/zeruriru4" --book "$work/$name.pdf" "$@" >/dev/null 2>"$work/err" ||
    fail "--book $*: $(grep -v dbus "$work/err" || cat "$work/err")"
}
# check NAME [PER_DAY]: the rules above on a book, by python reading pdftotext's pages; with
# PER_DAY, each photo day (a short one) on one page.
check() {
  local name=$1 perday=${2:-0}
  pdftotext "$work/$name.pdf" "$work/$name.txt"
  # The contents in the order they were written: pdftotext's default mode reads across columns.
  pdftotext -raw -f 2 -l 2 "$work/$name.pdf" "$work/$name.contents"
  pdfimages -list "$work/$name.pdf" | tail -n +3 | awk '{ print $1, $13 }' >"$work/$name.images"
  python3 - "$work/$name.txt" "$work/$name.images" "$work/markers" "$name" "$perday" "$work/$name.contents" <<'PY'
import re, sys
pages = open(sys.argv[1], encoding="utf-8").read().split("\f")
name, perday = sys.argv[4], sys.argv[5] == "1"
problems = []
images = [int(line.split()[0]) for line in open(sys.argv[2])]
# Every picture at up to 300 dpi as it is set: copies made to its size on the page.
ppi = [int(line.split()[1]) for line in open(sys.argv[2])]
if any(v > 301 for v in ppi):
    problems.append("pictures above 300 dpi: %s" % ppi)
if re.search(r"(?i)<img|src=", "".join(pages)):
    problems.append("a body picture is printed as its tag")
def page_of(ch):
    found = [n + 1 for n, text in enumerate(pages) if ch in text]
    if len(found) != 1:
        problems.append("%s is on pages %s" % (ch, found))
        return 0
    return found[0]
first_heading = {}
photo_days = []
for line in open(sys.argv[3], encoding="utf-8"):
    date, head, first, last, photo = line.split()
    if not any(head in text for text in pages):
        continue # a day outside the book's range
    hp, fp, lp = page_of(head), page_of(first), page_of(last)
    month = date.split("-")[0]
    first_heading.setdefault(month, hp)
    if hp != fp:
        problems.append("%s: the heading is on page %d, its text from page %d" % (date, hp, fp))
    if photo == "1":
        photo_days.append((date, hp, lp))
    if photo == "2": # the body's picture stands after the first line
        photo_days.append((date, fp, fp))
# The photo days' images in the order of the days: each on its heading's page, and the whole
# day on that page when its text is short.
if len(images) != len(photo_days):
    problems.append("%d images for %d photo days" % (len(images), len(photo_days)))
for (date, hp, lp), ip in zip(photo_days, images):
    if ip != hp:
        problems.append("%s: the heading is on page %d, its photo on page %d" % (date, hp, ip))
    if lp - hp > (0 if perday else 1):
        problems.append("%s: a photo day spans pages %d to %d" % (date, hp, lp))
# The contents: each month's page number.
contents = "|".join(open(sys.argv[6], encoding="utf-8").read().split())
for month, page in first_heading.items():
    m = re.search(r"年\|?%s\|?月\|?(\d+)" % month, contents)
    if not m or int(m.group(1)) != page:
        problems.append("the contents give %s月 page %s; its first heading is on page %d (contents: %s)"
                        % (month, m.group(1) if m else None, page, contents))
    # No running head on the month's first page: its own heading is the one 年 there; the
    # page after it has the running head.
    if pages[page - 1].count("年") != 1:
        problems.append("%s月's first page %d has %d month names" % (month, page, pages[page - 1].count("年")))
    if pages[page].count("年") != 1:
        problems.append("page %d, after %s月's first, has no running head" % (page + 1, month))
if problems:
    print("FAIL: %s:\n  " % name + "\n  ".join(problems), file=sys.stderr)
    sys.exit(1)
PY
}
# spine NAME PAGE VERTICAL BINDING_MM OUTER_MM: the text's edge on the spine side of an odd page
# and the next (even) page, both full of one day's text. In vertical writing the first line
# starts at the right edge of the text area; in horizontal writing at its left edge.
spine() {
  local name=$1 page=$2 vertical=$3 binding=$4 outer=$5
  pdftoppm -r 100 -gray -f "$page" -l $((page + 1)) "$work/$name.pdf" "$work/$name-spine"
  python3 - "$vertical" "$binding" "$outer" "$work/$name"-spine-*.pgm <<'PY'
import sys
vertical, binding, outer = sys.argv[1] == "1", float(sys.argv[2]), float(sys.argv[3])
def gaps(path):
    data = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    w, h, px = int(fields[1]), int(fields[2]), data[at + 1:]
    mm = 100 / 25.4
    top, bottom = int(h * 0.12), int(h * 0.85) # inside the text area, clear of head and folio
    cols = [x for x in range(w) if any(px[y * w + x] < 128 for y in range(top, bottom, 2))]
    return cols[0] / mm, (w - 1 - cols[-1]) / mm
(odd_left, odd_right), (even_left, even_right) = gaps(sys.argv[4]), gaps(sys.argv[5])
# The spine side: right in vertical books, left in horizontal ones, on odd pages.
odd, even = (odd_right, even_right) if vertical else (odd_left, even_left)
want = binding - outer
print("spine side gap: odd page %.1f mm, even page %.1f mm" % (odd, even))
if not (abs((odd - even) - want) < 1.5 and abs(odd - binding) < 2.5 and abs(even - outer) < 2.5):
    print("FAIL: the spine margin does not alternate: odd %.1f mm, even %.1f mm (want %s and %s)"
          % (odd, even, binding, outer), file=sys.stderr)
    sys.exit(1)
PY
}
# An odd page full of the long day's text (11/6, 2,600 characters, starting with 橙), and
# the page after it.
long_page() {
  python3 - "$work/$1.txt" <<'PY'
import sys
pages = open(sys.argv[1], encoding="utf-8").read().split("\f")
start = next(n for n, t in enumerate(pages) if "橙" in t) + 1
print(start + 1 if (start + 1) % 2 == 1 else start + 2)
PY
}

book tate --paper bunko
check tate
spine tate "$(long_page tate)" 1 14 10
book flat --paper a5 --horizontal
check flat
spine flat "$(long_page flat)" 0 20 14
book a4 --paper a4 --horizontal --page-per-day
check a4 1
# A4 vertical in two tiers: the same rules hold in the tiers of a page.
book a4v --paper a4 --to 2026/11/10
check a4v
echo PASS
