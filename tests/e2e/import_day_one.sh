#!/usr/bin/env bash
# The real program under Xvfb brings in a Day One export: the look-back square's menu opens
# ほかの日記を読み込む, the folder typed, 確かめる (Alt+C) shows the preview, 読み込む (Alt+I)
# writes the days; the calendar marks them as days with pages, and one imported day is read
# into the editor (shown by saving it with a line added).
# Usage: import_day_one.sh path/to/zeruriru4 [PREVIEW.png]   (exit 77: Xvfb or xdotool missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 path/to/zeruriru4 [preview.png]" >&2; exit 2; }
exe=$(realpath "$1")
shot=${2:+$(realpath -m "$2")}
e2e_setup "$exe"
for tool in xwd xwdtopnm pamcut pamtopnm pnmtopng iconv python3; do
  command -v "$tool" >/dev/null || e2e_fail "$tool is missing"
done

# A Day One export of this month, as its JSON export writes it: two entries on the 3rd (one
# with a photo), one written at 16:00 UTC on the 4th, which is the 5th in Tokyo.
month=$(date +%Y-%m)
export_dir=$E2E_TMP/dayone
mkdir -p "$export_dir/photos"
python3 - "$export_dir" "$month" <<'PY'
import json, struct, sys, zlib
folder, month = sys.argv[1], sys.argv[2]
raw = b"".join(b"\x00" + bytes((30, 120, 200)) * 64 for _ in range(48))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 64, 48, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))
open(f"{folder}/photos/0cc175b9c0f1b6a831c399e269772661.png", "wb").write(png)
entries = [
    {"uuid": "E1", "creationDate": f"{month}-03T00:15:00Z", "timeZone": "Asia/Tokyo",
     "text": "# 朝の散歩\n\n川沿いを**ゆっくり**歩いた。\n\n![](dayone-moment://P1)",
     "tags": ["散歩"], "weather": {"conditionsDescription": "Sunny"},
     "photos": [{"identifier": "P1", "md5": "0cc175b9c0f1b6a831c399e269772661", "type": "png"}]},
    {"uuid": "E2", "creationDate": f"{month}-03T12:30:00Z", "timeZone": "Asia/Tokyo",
     "text": "夜\n\n湯豆腐を食べた。"},
    {"uuid": "E3", "creationDate": f"{month}-04T16:00:00Z", "timeZone": "Asia/Tokyo",
     "text": "日付の変わる頃\n\n雨の音で目が覚めた。𠮟られた夢。",
     "weather": {"conditionsDescription": "Rain"}},
]
json.dump({"metadata": {"version": "1.0"}, "entries": entries},
          open(f"{folder}/Journal.json", "w"), ensure_ascii=False, indent=2)
PY

printf '[Kovrane4]\r\nDiaryDir=%s\r\nFormLeft=1500\r\nFormTop=1500\r\nPhotoDiary=1\r\nTitleDraw=1\r\n' \
  "$E2E_DIARY_DIR" >"$E2E_PROGRAM_DIR/kovrane4.ini"
first_weekday=$(date -d "$month-01" +%w)
cell() { e2e_day_cell $((first_weekday + $1 - 1)); }
# pixel X Y: the colour of a window pixel, "R G B".
pixel() {
  xwd -id "$E2E_WINDOW" -silent | xwdtopnm 2>/dev/null | pamcut "$1" "$2" 1 1 | pamtopnm -plain |
    tail -n 1 | xargs
}
e2e_start_program
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
# shellcheck disable=SC2046
plain=$(pixel $(e2e_scaled $(cell 3)))

e2e_log "回顧 → ほかの日記を読み込む…"
e2e_click 560 60 # Label5_6
sleep 0.5
e2e_key Up # the menu's last command
e2e_key Return
dialog=$(e2e_wait_dialog 'ほかの日記を読み込む' 15) || e2e_fail "the import dialog did not open"
timeout 5 xdotool windowfocus --sync "$dialog" || true
e2e_key Tab # from the kind (Day One) to the place
e2e_type "$export_dir"
e2e_key alt+c
sleep 1
if [ -n "$shot" ]; then
  xwd -id "$dialog" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shot"
  e2e_log "screenshot: $shot"
fi
[ -z "$(find "$E2E_DIARY_DIR" -name '*_0?.html')" ] || e2e_fail "the preview wrote pages"
e2e_key alt+i
page3=$(e2e_day_page "$month-03")
page5=$(e2e_day_page "$month-05")
e2e_wait_file "$page5" 15 || e2e_fail "no page for the 5th (16:00 UTC in Tokyo) at $page5"
[ ! -e "$(e2e_day_page "$month-04")" ] || e2e_fail "the entry of 16:00 UTC landed on the 4th"
[ -e "$E2E_DIARY_DIR/pict/0cc175b9c0f1b6a831c399e269772661.png" ] || e2e_fail "the photo was not copied"
e2e_decode "$page3" | tr -d '\r' | grep -qF '<TITLE>朝の散歩</TITLE>' || e2e_fail "the 3rd has not its title"
e2e_decode "$page5" | grep -qF '&#134047;られた夢' || e2e_fail "𠮟 is not kept as a reference on the 5th"
e2e_key Escape
e2e_wait_window_gone "$dialog" 10 || e2e_fail "Escape did not close the import dialog"

e2e_log "the calendar marks the days written"
timeout 5 xdotool windowfocus --sync "$E2E_WINDOW" || true
sleep 0.5
# shellcheck disable=SC2046
marked=$(pixel $(e2e_scaled $(cell 3)))
[ "$marked" != "$plain" ] || e2e_fail "the 3rd is not marked in the calendar ($marked)"

e2e_log "the 3rd read into the editor and saved with a line added"
# shellcheck disable=SC2046
e2e_click $(cell 3)
e2e_click 190 60 # 読む, Label5_1
sleep 0.5
e2e_click "${E2E_BODY_FIELD[@]}"
e2e_key ctrl+End
e2e_type ' 追記'
e2e_click "${E2E_SAVE_SQUARE[@]}"
e2e_click "${E2E_DIARY_TILE[@]}"
e2e_answer_box '上書きの確認' Return
sleep 0.5
text=$(e2e_decode "$page3" | tr -d '\r')
grep -qF '川沿いをゆっくり歩いた。' <<<"$text" || e2e_fail "the 3rd lost its text:"$'\n'"$text"
grep -qF '湯豆腐を食べた。&nbsp;追記' <<<"$text" ||
  e2e_fail "the imported day was not the one read and saved:"$'\n'"$text"
e2e_log "calendar cell of the 3rd: $plain before, $marked after"
e2e_end_program TERM
echo "PASS"
