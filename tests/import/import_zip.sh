#!/usr/bin/env bash
# A Day One export given as its zip: zips made here with Python's zipfile (an implementation
# other than ours) from the Day One fixture, each imported by the built program into an
# empty diary. A sound zip, however it is packed, gives the same pages and photos as the
# unpacked folder; a damaged or unsafe one is refused with its file and the reason, exit 2,
# and nothing is written.
# Usage: import_zip.sh path/to/zeruriru4
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 path/to/zeruriru4" >&2; exit 2; }
exe=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fixture=$here/fixtures/dayone
expected=$here/fixtures/expected/dayone
work=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-import-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/program" "$work/zips" "$work/tmp"
cp "$exe" "$work/program/zeruriru4"

# Every zip of the table, by name. The damaged ones are sound zips with bytes changed.
python3 - "$fixture" "$work/zips" <<'PY'
import os, struct, sys, zipfile
src, out = sys.argv[1:]
files = [(os.path.relpath(os.path.join(r, f), src), os.path.join(r, f))
         for r, _, fs in os.walk(src) for f in sorted(fs)]
files.sort(key=lambda p: p[0] != "Journal.json")  # the journal first, as Day One writes it

def make(name, method=zipfile.ZIP_DEFLATED, prefix="", extra=()):
    path = os.path.join(out, name)
    with zipfile.ZipFile(path, "w", method) as z:
        for arc, real in files:
            z.write(real, prefix + arc)
        for arc, data in extra:
            z.writestr(arc, data)
    return path

def patch(path, find, at, value):  # bytes at offset `at` after the record `find`
    data = bytearray(open(path, "rb").read())
    i = data.rindex(find) if find else 0
    data[i + at:i + at + len(value)] = value
    open(path, "wb").write(bytes(data))

def central(path, name):  # where name's central directory record starts
    data = open(path, "rb").read()
    return data.rindex(b"PK\x01\x02", 0, data.rindex(name.encode()))

make("deflated.zip")
make("stored-in-a-folder.zip", zipfile.ZIP_STORED, prefix="Day One Export/")
# Zip64 records throughout: Python writes them for any entry above its limit.
zipfile.ZIP64_LIMIT = 16
make("zip64.zip")
zipfile.ZIP64_LIMIT = (1 << 31) - 1

whole = open(make("cut.zip"), "rb").read()
open(os.path.join(out, "cut.zip"), "wb").write(whole[: len(whole) * 2 // 3])
open(os.path.join(out, "cut-end.zip"), "wb").write(whole[:-5])
# A byte of a stored photo changed: only its CRC tells.
p = make("bad-crc.zip", zipfile.ZIP_STORED)
data = bytearray(open(p, "rb").read())
data[data.index(b"\x89PNG") + 40] ^= 0xFF
open(p, "wb").write(bytes(data))
# A journal's deflated data damaged.
p = make("bad-deflate.zip")
data = bytearray(open(p, "rb").read())
data[60:70] = b"\xff" * 10
open(p, "wb").write(bytes(data))
make("dotdot.zip", extra=[("photos/../../evil.png", b"x")])
make("absolute.zip", extra=[("/tmp/evil.png", b"x")])
# The journal claims to be smaller than it inflates to.
p = make("size-lie.zip")
c = central(p, "Journal.json")
data = bytearray(open(p, "rb").read())
data[c + 24:c + 28] = struct.pack("<I", 100)
open(p, "wb").write(bytes(data))
# The same, stored: a stored entry's two sizes must agree.
p = make("stored-size-lie.zip", zipfile.ZIP_STORED)
c = central(p, "Journal.json")
data = bytearray(open(p, "rb").read())
data[c + 24:c + 28] = struct.pack("<I", 100)
open(p, "wb").write(bytes(data))
# The journal claims 2 GB: more than deflate can pack into its bytes, as a bomb would claim.
p = make("size-huge.zip")
c = central(p, "Journal.json")
data = bytearray(open(p, "rb").read())
data[c + 24:c + 28] = struct.pack("<I", 0x7FFFFFFF)
open(p, "wb").write(bytes(data))
# Encrypted: the flag's bit 0 on the photo's entry.
p = make("encrypted.zip")
c = central(p, "photos/5d41402abc4b2a76b9719d911017c592.png")
data = bytearray(open(p, "rb").read())
data[c + 8] |= 1
open(p, "wb").write(bytes(data))
# Spread over disks: the end record's disk number.
p = make("multidisk.zip")
patch(p, b"PK\x05\x06", 4, struct.pack("<H", 1))
open(os.path.join(out, "notazip.zip"), "wb").write(b"this is a note, not an archive\n")
PY

# import ZIP [--dry-run]: into a fresh empty diary; sets code, out, err.
import() {
  rm -rf "$work/diary" "$work/program/History" "$work/program/search.idx"
  mkdir -p "$work/diary"
  printf '[Kovrane4]\r\nDiaryDir=%s\r\nPhotoDiary=1\r\nTitleDraw=1\r\n' "$work/diary" \
    >"$work/program/kovrane4.ini"
  set +e
  out=$(TMPDIR="$work/tmp" "$work/program/zeruriru4" --import dayone "$work/zips/$1" "${@:2}" 2>"$work/err")
  code=$?
  set -e
  err=$(cat "$work/err")
}

for zip in deflated.zip stored-in-a-folder.zip zip64.zip; do
  import "$zip" --dry-run
  [ $code -eq 0 ] || fail "$zip --dry-run: exit $code: $err"
  [ "$out" = $'2026/12/14\tnew\t★朝の散歩\n2026/12/15\tnew\t日付の変わる頃' ] ||
    fail "$zip --dry-run said: $out"
  [ -z "$(ls -A "$work/diary")" ] || fail "$zip --dry-run wrote into the diary"
  import "$zip"
  [ $code -eq 0 ] || fail "$zip: exit $code: $err"
  diff -r "$expected" "$work/diary" >&2 || fail "$zip gave other pages than the folder"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$zip: the unpacked photos were left in $work/tmp"
done

# ZIP, then what stderr must say beside the zip's own name.
while IFS='|' read -r zip reason; do
  import "$zip"
  [ $code -eq 2 ] || fail "$zip: exit $code, not 2 (out: $out, err: $err)"
  [[ $err == *"$work/zips/$zip"* && $err == *"$reason"* ]] ||
    fail "$zip: stderr does not say the file and \"$reason\": $err"
  [ -z "$(find "$work/diary" "$work/program/History" -mindepth 1 2>/dev/null)" ] ||
    fail "$zip: something was written: $(find "$work/diary" -mindepth 1)"
  [ -z "$(ls -A "$work/tmp")" ] || fail "$zip: files were left in $work/tmp"
  [ ! -e "$work/evil.png" ] && [ ! -e /tmp/evil.png ] || fail "$zip: a file escaped"
done <<'TABLE'
cut.zip|途中で切れていないか
cut-end.zip|途中で切れていないか
bad-crc.zip|photos/5d41402abc4b2a76b9719d911017c592.png: CRC が記録と合いません
bad-deflate.zip|Journal.json: 圧縮されたデータが壊れています
dotdot.zip|展開先の外を指しています: photos/../../evil.png
absolute.zip|展開先の外を指しています: /tmp/evil.png
size-lie.zip|Journal.json: 記録された大きさ（100 バイト）を超えて
stored-size-lie.zip|Journal.json の大きさの記録が圧縮されたデータと合いません
size-huge.zip|Journal.json の大きさの記録が圧縮されたデータと合いません
encrypted.zip|暗号化された zip には対応していません: photos/5d41402abc4b2a76b9719d911017c592.png
multidisk.zip|複数のディスクに分かれた zip には対応していません
notazip.zip|zip ファイルではありません
TABLE
echo "Day One zips: 3 sound ones imported as the folder, 12 damaged or unsafe ones refused"
