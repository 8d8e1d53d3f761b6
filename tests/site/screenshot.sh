#!/usr/bin/env bash
# Takes docs/site.png: the frame page of the separate-page site that site_builder writes
# through the window, as headless Chromium shows it (the month calendar on the left, the top
# page on the right). Run by hand after a change to the pages' look; not part of the tests.
# Usage: tests/site/screenshot.sh build/tests/site_builder [docs/site.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -ge 1 ] || { echo "usage: $0 path/to/site_builder [out.png]" >&2; exit 2; }
builder=$(realpath "$1")
out=$(realpath -m "${2:-$here/../../docs/site.png}")
site_need_chromium

SITE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-site.XXXXXX")
trap 'rm -rf "$SITE_TMP"' EXIT
QT_QPA_PLATFORM=offscreen timeout 120 "$builder" "$SITE_TMP/separate" "$SITE_TMP/single" \
  "$SITE_TMP/manifest.tsv" >"$SITE_TMP/builder.log" 2>&1 ||
  { cat "$SITE_TMP/builder.log" >&2; exit 1; }

mkdir -p "$(dirname "$out")"
site_screenshot "$SITE_TMP/separate/index.html" 1024 700 "$out.tmp.png" ||
  { echo "Chromium took no screenshot" >&2; exit 1; }
mv "$out.tmp.png" "$out"
echo "wrote $out"
