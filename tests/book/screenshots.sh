#!/usr/bin/env bash
# The README's pictures of the book: a 文庫 縦書き spread and an A5 横書き page, printed from a
# small diary by the built program and rendered with pdftoppm.
# Usage: tests/book/screenshots.sh build/src/zeruriru4 docs/book-bunko.png docs/book-a5.png
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 path/to/zeruriru4 BUNKO.png A5.png" >&2; exit 2; }
exe=$(realpath "$1")
bunko=$(realpath -m "$2")
a5=$(realpath -m "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-bookshots.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/diary/pict"
cp "$exe" "$work/program/zeruriru4"
cp "$(dirname "$exe")/libzeruriru4-window.so" "$work/program/"
printf '[Kovrane4]\r\nDiaryDir=%s\r\nFrameTitle=%s\r\nPhotoDiary=1\r\n' "$work/diary" "$(printf '冬の日記' | iconv -f UTF-8 -t CP932)" >"$work/program/kovrane4.ini"
page() { # DATE WEATHER TITLE BODY-LINES… ; a photo named DATE.png when there is one
  local date=$1 weather=$2 title=$3 header='' body=''
  shift 3
  local f="$work/diary/Diary/${date:0:4}_${date:5:2}/${date:5:2}_${date:8:2}.html"
  mkdir -p "$(dirname "$f")"
  [ -e "$work/diary/pict/$date.png" ] &&
    header="<TABLE BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\"><TR><TD><IMG SRC=\"../../pict/$date.png\"></TD></TR></TABLE>"
  for line in "$@"; do body+="$line<BR>"$'\r\n'; done
  printf '<HTML>\r\n<HEAD>\r\n<TITLE>%s</TITLE>\r\n<!--%s-->\r\n</HEAD>\r\n<BODY>\r\n%s<BASEFONT SIZE="3">%s</BODY>\r\n</HTML>\r\n\r\n' \
    "$title" "$weather" "$header" "$body" | iconv -f UTF-8 -t CP932 >"$f"
}
# A winter sky with the sun low over a ridge, as the day's photo.
python3 - "$work/diary/pict/2026-12-06.png" <<'PY'
import math, struct, sys, zlib
w, h = 1200, 800
rows = []
for y in range(h):
    row = bytearray(b"\0")
    for x in range(w):
        hill = 560 + 50 * math.sin(x / 170.0) + 25 * math.sin(x / 53.0)
        sun = (x - 820) ** 2 + (y - 330) ** 2 < 70 ** 2
        if y > hill:
            c = (60 + y // 20, 80 + y // 25, 70)
        elif sun:
            c = (255, 226, 170)
        else:
            t = y / hill
            c = (int(70 + 170 * t), int(110 + 110 * t), int(200 - 20 * t))
        row += bytes(c)
    rows.append(bytes(row))
chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
open(sys.argv[1], "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))
PY
page 2026-12-01 曇り '師走' '今日から12月。朝、窓の外の|欅《けやき》がすっかり葉を落としているのに気づいた。' \
  '駅までの道で、去年の手帳を探していたことを思い出す。結局、本棚の奥から出てきた。' \
  '夜はNHKのニュースを見てから早めに寝た。'
page 2026-12-02 晴れ '冬晴れ' '雲ひとつない青空。洗濯物が3時間で乾いた。' \
  '昼休みに公園を一周して、ベンチで文庫本を20ページほど読む。陽だまりが暖かい。' \
  '帰りにパン屋でクロワッサンを2つ買った。'
page 2026-12-03 雨 '冷たい雨' '一日中、細かい雨。傘を忘れてコンビニで買う羽目になった。' \
  '会議が長引いて、帰宅は9時過ぎ。湯豆腐で温まる。' \
  '寝る前に、来年の手帳に誕生日をいくつか書き写した。'
page 2026-12-04 晴れ時々曇り '年賀状' '年賀状のデザインを考え始めた。今年は午《うま》年なので馬の絵を描いてみる。' \
  '描いているうちに、子どもの頃に祖父の家で見た木彫りの馬を思い出した。' \
  'たてがみの線がうまく描けず、消しゴムのかすが机に山になった。'
page 2026-12-05 曇り '土曜日' '朝寝坊して、10時に起きた。コーヒーを淹れて、ゆっくり新聞を読む。' \
  '午後は部屋の掃除。押し入れから古いアルバムが出てきて、つい2時間も見入ってしまった。' \
  '夕方、母に電話。来週の日曜に会う約束をした。'
page 2026-12-06 晴れ '山の夕日' '友人と近くの山へ。頂上で食べたおにぎりがおいしかった。' \
  '帰り道、尾根の向こうに夕日が沈んでいくのを見た。写真に撮ったけれど、実物のほうがずっときれいだった。' \
  '歩いた距離は12km。足が心地よく疲れている。'
page 2026-12-07 雪 '初雪' '目が覚めたら外が白かった。初雪だ。3cmほど積もっている。' \
  '近所の子どもたちが小さな雪だるまを作っていた。人参の鼻がついている。' \
  '昼過ぎには融けてしまったが、冬が来たのだと思った。'

cd "$work"
env -u DISPLAY ./program/zeruriru4 --book "$work/bunko.pdf" --paper bunko --era >/dev/null
env -u DISPLAY ./program/zeruriru4 --book "$work/a5.pdf" --paper a5 --horizontal >/dev/null
# A spread of a book bound on the right: the even page on the right, the next on the left;
# the photo's day is on pages 6 and 7. The A5 page holds the same day with its photo.
pdftoppm -r 110 -f 6 -l 7 "$work/bunko.pdf" "$work/bunko"
pdftoppm -r 80 -f 5 -l 5 "$work/a5.pdf" "$work/a5"
python3 - "$bunko" "$work"/bunko-*7.ppm "$work"/bunko-*6.ppm -- "$a5" "$work"/a5-*5.ppm <<'PY'
import struct, sys, zlib
def ppm(path):
    data = open(path, "rb").read()
    parts, at = [], 0
    while len(parts) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[at:end])
        at = end
    return int(parts[1]), int(parts[2]), data[at + 1:]
def side_by_side(out, paths, gap):
    pages = [ppm(p) for p in paths]
    h = max(p[1] for p in pages) + 2 * gap
    w = sum(p[0] for p in pages) + gap * (len(pages) + 1)
    canvas = bytearray(b"\x9a\x9a\x9a" * w * h)
    x = gap
    for pw, ph, px in pages:
        for y in range(ph):
            at = ((y + gap) * w + x) * 3
            canvas[at:at + pw * 3] = px[y * pw * 3:(y + 1) * pw * 3]
        x += pw + gap
    rows = b"".join(b"\0" + bytes(canvas[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    chunk = lambda k, d: struct.pack(">I", len(d)) + k + d + struct.pack(">I", zlib.crc32(k + d))
    open(out, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
args = sys.argv[1:]
cut = args.index("--")
side_by_side(args[0], args[1:cut], 12)
side_by_side(args[cut + 1], args[cut + 2:], 0)
PY
echo "written: $bunko $a5"
