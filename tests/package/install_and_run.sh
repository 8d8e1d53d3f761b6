#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a scratch root, checks its
# files and their places, and starts the unpacked program offscreen with a home of its own:
# its settings must land under that home, and nothing may be written under the root.
# Usage: tests/package/install_and_run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
id=io.github.zeruriru4.zeruriru4

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed" >&2
    exit 77
  fi
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-package.XXXXXX")
pid=""
cleanup() {
  [ -z "$pid" ] || kill -9 "$pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "-- cpack -G DEB"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
debs=("$tmp"/out/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}
[[ $(basename "$deb") =~ ^zeruriru4_[0-9]+(\.[0-9]+)*_amd64\.deb$ ]] ||
  fail "package named $(basename "$deb")"

echo "-- control fields"
depends=$(dpkg-deb -f "$deb" Depends)
for want in 'libc6 (>=' 'libqt6widgets6 (>=' 'libqt6core6' 'qt6-qpa-plugins'; do
  [[ $depends == *"$want"* ]] || fail "Depends lacks '$want': $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = \
  'fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, fcitx5-frontend-qt6 | ibus, chromium' ] ||
  fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "not amd64"

echo "-- files and places"
root=$tmp/root
dpkg -x "$deb" "$root"
expected=(
  usr/bin/zeruriru4
  usr/lib/zeruriru4/libzeruriru4-window.so
  "usr/share/applications/$id.desktop"
  "usr/share/metainfo/$id.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$id.svg"
)
for side in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${side}x${side}/apps/$id.png")
done
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$(printf '%s\n' "${expected[@]}" | sort)" ] ||
  fail "the package holds other files than expected:"$'\n'"$actual"
[ -x "$root/usr/bin/zeruriru4" ] || fail "the program is not executable"
file -b "$root/usr/bin/zeruriru4" | grep -q 'ELF 64-bit.*x86-64' || fail "not an x86-64 program"
# The command line (--search, --version) must not wait for the window's libraries to load.
if readelf -d "$root/usr/bin/zeruriru4" | grep -q 'libQt6Widgets\|libQt6Gui'; then
  fail "the executable links the window's libraries itself"
fi
for side in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${side}x${side}/apps/$id.png
  file -b "$png" | grep -q "PNG image data, $side x $side, 8-bit/color RGBA" ||
    fail "$png: $(file -b "$png")"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "icon is no SVG"

echo "-- desktop-file-validate, appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop file"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "icon name"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log" >&2; fail "metainfo"; }

echo "-- the unpacked program, offscreen, first run answered by a settings file"
home=$tmp/home
data=$home/.local/share/zeruriru4
mkdir -p "$data" "$tmp/diary" "$tmp/runtime"
chmod 700 "$tmp/runtime"
printf '[Kovrane4]\r\nDiaryDir=%s\r\n' "$tmp/diary" >"$data/kovrane4.ini"
touch "$tmp/before"
sleep 1 # file times of one second apart tell what changed
(cd "$tmp" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$tmp/runtime" \
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/zeruriru4") >"$tmp/program.log" 2>&1 &
pid=$!
# Running once it holds its single-instance lock; then told to end, it writes its settings.
for _ in $(seq 300); do
  [ -e "$data/zeruriru4.lock" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/program.log" >&2; fail "the program ended early"; }
  sleep 0.1
done
[ -e "$data/zeruriru4.lock" ] || fail "the program took no lock within 30 s"
sleep 1
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || { cat "$tmp/program.log" >&2; fail "the program ended with $status"; }

[ "$data/kovrane4.ini" -nt "$tmp/before" ] || fail "the settings were not written back"
grep -q '^FormLeft=' "$data/kovrane4.ini" || fail "the settings file holds no window place"
grep -q "^DiaryDir=$tmp/diary" "$data/kovrane4.ini" || fail "the diary folder was lost"
written=$(find "$root" -newer "$tmp/before")
[ -z "$written" ] || fail "written under the scratch root: $written"
[ "$(cd "$root" && find . -type f | sed 's|^\./||' | sort)" = "$actual" ] ||
  fail "files appeared under the scratch root"
echo "PASS"
