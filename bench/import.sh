#!/usr/bin/env bash
# Times the whole import command on a Day One export of 10,000 entries over 30 years
# (Japanese text, some days with two entries, tags, weathers, a photo every 50th entry):
# its preview (--dry-run) and the import into an empty diary, then the same again (nothing
# to add); then the preview and the import of the same export as its zip. Wall-clock
# seconds of the real executable, best of RUNS.
# Usage: bench/import.sh build/src/zeruriru4 [RUNS]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 path/to/zeruriru4 [runs]" >&2; exit 2; }
exe=$(realpath "$1")
runs=${2:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-import-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/export/photos"
cp "$exe" "$work/program/zeruriru4"
python3 - "$work/export" <<'PY'
import datetime, json, random, sys
folder = sys.argv[1]
random.seed(7)
start = datetime.datetime(1996, 1, 1, 0, 0, tzinfo=datetime.timezone.utc)
span = 30 * 365 * 24 * 3600
weathers = ["Sunny", "Cloudy", "Rain", "Snow", "Partly Cloudy", "Fog"]
words = "今日は朝から雨が降っていた。駅まで歩いて、電車で会社へ行った。昼は同僚と蕎麦を食べた。"
entries = []
for n in range(10000):
    when = start + datetime.timedelta(seconds=random.randrange(span))
    e = {"uuid": f"E{n}", "creationDate": when.strftime("%Y-%m-%dT%H:%M:%SZ"),
         "timeZone": "Asia/Tokyo", "tags": ["日記", f"年{when.year}"],
         "weather": {"conditionsDescription": random.choice(weathers)},
         "text": f"# {n} 番目の日\n\n" + "\n".join(words for _ in range(1 + n % 6)) +
                 ("\n\n𠮟られた。" if n % 97 == 0 else "")}
    if n % 50 == 0:
        md5 = f"{n:032x}"
        open(f"{folder}/photos/{md5}.png", "wb").write(b"\x89PNG\r\n\x1a\n" + bytes(n % 251 for _ in range(2000)))
        e["photos"] = [{"identifier": f"P{n}", "md5": md5, "type": "png"}]
        e["text"] += f"\n\n![](dayone-moment://P{n})"
    entries.append(e)
json.dump({"metadata": {"version": "1.0"}, "entries": entries},
          open(f"{folder}/Journal.json", "w"), ensure_ascii=False)
import os, zipfile
with zipfile.ZipFile(f"{folder}.zip", "w", zipfile.ZIP_DEFLATED) as z:
    z.write(f"{folder}/Journal.json", "Journal.json")
    for name in sorted(os.listdir(f"{folder}/photos")):
        z.write(f"{folder}/photos/{name}", f"photos/{name}")
PY
# best LABEL COMMAND...: the fastest of $runs by wall-clock seconds, with the CPU seconds
# (user + system) of that run; on a loaded machine the CPU time is the steadier figure.
best() {
  local label=$1 fastest="" wall user sys
  shift
  for _ in $(seq "$runs"); do
    # Each import starts from an empty diary.
    case $label in import*again*) ;; import*) rm -rf "$work/diary"; mkdir -p "$work/diary"; rm -rf "$work/program/History" "$work/program/search.idx" ;; esac
    local code=0
    /usr/bin/time -o "$work/time.txt" -f '%e %U %S' "$@" >/dev/null 2>"$work/err.txt" || code=$?
    # 1 is "nothing to import" (the second import); 2 an error, which makes no figure.
    [ $code -le 1 ] || { echo "$label failed: $(cat "$work/err.txt")" >&2; exit 1; }
    read -r wall user sys < <(tail -n 1 "$work/time.txt")
    fastest=$(printf '%s\n%s %s\n' "$fastest" "$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')" | grep -v '^$' | sort -g | head -n 1)
  done
  read -r wall cpu <<<"$fastest"
  printf '%-28s %6.2f s wall, %5.2f s CPU\n' "$label" "$wall" "$cpu"
}
mkdir -p "$work/diary"
printf '[Kovrane4]\r\nDiaryDir=%s\r\nPhotoDiary=1\r\nTitleDraw=1\r\n' "$work/diary" >"$work/program/kovrane4.ini"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "10,000 Day One entries over 30 years ($(du -sh "$work/export/Journal.json" | cut -f1) of JSON)"
best "preview (--dry-run)" "$work/program/zeruriru4" --import dayone "$work/export" --dry-run
best import "$work/program/zeruriru4" --import dayone "$work/export"
echo "$(find "$work/diary/Diary" -name '??_??.html' | wc -l) day pages, $(find "$work/diary/Diary" -name 'm_*' | wc -l) calendar pages, $(ls "$work/diary/pict" | wc -l) photos"
best "import again (nothing new)" "$work/program/zeruriru4" --import dayone "$work/export"
best "preview from the zip" "$work/program/zeruriru4" --import dayone "$work/export.zip" --dry-run
best "import from the zip" "$work/program/zeruriru4" --import dayone "$work/export.zip"
echo "$(find "$work/diary/Diary" -name '??_??.html' | wc -l) day pages, $(ls "$work/diary/pict" | wc -l) photos from the zip"
