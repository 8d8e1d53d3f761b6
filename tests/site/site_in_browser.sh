#!/usr/bin/env bash
# The published site as a reader sees it. site_builder writes a small diary through the
# window in each output mode; every page it lists is then opened once in headless Chromium,
# for its DOM and a screenshot, and checked as the browser has it:
#   - the page's title and the texts typed into the entries, read from the DOM the browser
#     built, so a page read with the wrong charset fails;
#   - every link (href) and picture (src) leads to a file of the site, resolved from the
#     page's folder as the browser resolves it (web addresses are left alone but must be
#     there), and the links each page is meant to have are there;
#   - each picture is on the screenshot of its page: the browser found the file and drew it;
#   - the frame page: --dump-dom gives the frameset but never what its frames hold, so the
#     frames are checked by what they draw. The frame sources, read from the DOM, are the
#     manifest's pages (whose DOM is checked as any page's); the frame page's screenshot is
#     cut at the column the frameset gives, and each side must be, pixel for pixel, the
#     screenshot of its frame's page opened alone at the frame's size, and not blank. A
#     frame that failed to load, or showed another page, would draw something else there.
# Every page of the two sites must be in the manifest, and every page of the manifest there.
# Usage: site_in_browser.sh path/to/site_builder path/to/site_pixels
# Skipped (77) where Chromium is not installed. SITE_KEEP=1 keeps the scratch folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR
. "$here/lib.sh"

[ $# -eq 2 ] || { echo "usage: $0 path/to/site_builder path/to/site_pixels" >&2; exit 2; }
builder=$(realpath "$1")
pixels=$(realpath "$2")
site_need_chromium

SITE_TMP=$(mktemp -d "${TMPDIR:-/tmp}/zeruriru4-site.XXXXXX")
cleanup() {
  local status=$?
  wait || true
  if [ -n "${SITE_KEEP:-}" ]; then echo "kept $SITE_TMP" >&2; else rm -rf "$SITE_TMP"; fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
export LC_ALL=C.UTF-8

failures=()
fail() {
  failures+=("$*")
  echo "FAIL: $*" >&2
}

# ---- the sites ------------------------------------------------------------------------------

declare -A root=([separate]=$SITE_TMP/separate [single]=$SITE_TMP/single)
manifest=$SITE_TMP/manifest.tsv
if ! QT_QPA_PLATFORM=offscreen timeout 120 "$builder" "${root[separate]}" "${root[single]}" \
  "$manifest" >"$SITE_TMP/builder.log" 2>&1; then
  cat "$SITE_TMP/builder.log" >&2
  echo "FAIL: site_builder could not write the sites" >&2
  exit 1
fi

pages=()              # "site<TAB>page"
declare -A kind=()    # site<TAB>page -> day, calendar, frame, top, sheet
declare -A title=()   # site<TAB>page -> the title
texts=() links=() frames=() pictures=()
while IFS=$'\t' read -r what site page value rest; do
  case $what in
  '#'*) continue ;;
  page) pages+=("$site"$'\t'"$page"); kind[$site$'\t'$page]=$value ;;
  title) title[$site$'\t'$page]=$value ;;
  text) texts+=("$site"$'\t'"$page"$'\t'"$value") ;;
  link) links+=("$site"$'\t'"$page"$'\t'"$value") ;;
  frame) frames+=("$site"$'\t'"$page"$'\t'"$value") ;;
  picture) pictures+=("$site"$'\t'"$page"$'\t'"$value"$'\t'"$rest") ;;
  *) fail "manifest line of unknown kind '$what'" ;;
  esac
done <"$manifest"
[ ${#pages[@]} -gt 0 ] || fail "the manifest lists no page"

# The pages on disk are the pages of the manifest.
for site in separate single; do
  (cd "${root[$site]}" && find . -name '*.html' -printf '%P\n' | sort) >"$SITE_TMP/$site.found"
  for entry in "${pages[@]}"; do
    if [ "${entry%%$'\t'*}" = "$site" ]; then echo "${entry#*$'\t'}"; fi
  done | sort >"$SITE_TMP/$site.listed"
  if ! diff "$SITE_TMP/$site.listed" "$SITE_TMP/$site.found" >"$SITE_TMP/$site.diff"; then
    fail "$site site: the pages written are not the pages listed (< listed, > written):" \
      "$(cat "$SITE_TMP/$site.diff")"
  fi
done

# ---- the browser ----------------------------------------------------------------------------

# Two runs side by side (a machine of two cores); each writes its own files, checked after.
running=0
in_background() {
  "$@" &
  running=$((running + 1))
  if [ "$running" -ge 2 ]; then
    wait -n || true
    running=$((running - 1))
  fi
}
all_done() {
  wait || true
  running=0
}
key_file() { # site, page, suffix: a file name for what the browser made of the page
  printf '%s/out/%s-%s.%s' "$SITE_TMP" "$1" "$(printf '%s' "$2" | tr '/' '_')" "$3"
}
mkdir -p "$SITE_TMP/out"

# The DOM as Chromium prints it escapes &, <, > and no-break spaces; these undo that.
dom_title() {
  perl -0777 -ne 'if (m{<title>(.*?)</title>}s) { $_ = $1;
    s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&nbsp;/ /g; s/&amp;/&/g; print }' "$1"
}
dom_text() { # the body's text, without tags or comments
  perl -0777 -ne 's/<!--.*?-->//gs; if (m{<body[^>]*>(.*)}s) { $_ = $1; s/<[^>]*>//g;
    s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&nbsp;/ /g; s/&amp;/&/g; print }' "$1"
}
dom_links() { # every href and src value of every tag, one a line
  perl -0777 -ne 'for my $tag (m{<[a-zA-Z][^>]*>}g) {
    while ($tag =~ m{\s(?:href|src)="([^"]*)"}g) { $_ = $1;
      s/&lt;/</g; s/&gt;/>/g; s/&quot;/"/g; s/&nbsp;/ /g; s/&amp;/&/g; print "$_\n" } }' "$1"
}
dom_frames() { # the src of each frame, in order
  perl -0777 -ne 'for my $tag (m{<frame\s[^>]*>}g) {
    print "$1\n" if $tag =~ m{\ssrc="([^"]*)"} }' "$1"
}
dom_first_column() { # the width in pixels of a frameset's first column
  perl -0777 -ne 'print $1 if m{<frameset[^>]*\scols="\s*(\d+)\s*,}' "$1"
}

# resolve SITE PAGE VALUE: where a link of the page leads, as a path from the site's folder,
# or the web address itself. Prints nothing (and fails) for a link that leaves the site.
resolve() {
  local site=$1 page=$2 value=$3 path
  case $value in
  http://* | https://*) printf '%s\n' "$value"; return 0 ;;
  *:* | /*) return 1 ;; # another scheme, or a path from the disk's root
  esac
  path=${value%%#*}
  path=${path%%\?*}
  path=$(printf '%s' "$path" | perl -pe 's/%([0-9A-Fa-f]{2})/chr hex $1/ge')
  [ -n "$path" ] || path=$(basename "$page")
  path=$(realpath -m --relative-to="${root[$site]}" "${root[$site]}/$(dirname "$page")/$path")
  case $path in ../* | ..) return 1 ;; esac
  printf '%s\n' "$path"
}

# Each page is opened once: its DOM and a screenshot. A page that a frame shows is shot at
# that frame's size, so the frame page comes first: its frameset gives the sizes.
start=$SECONDS
width=1024 height=700
declare -A window=()  # site<TAB>page -> "WIDTH HEIGHT" of its screenshot
frame_parts=()        # frame page<TAB>its frame's page<TAB>left edge in the frame page's shot
for entry in "${pages[@]}"; do
  [ "${kind[$entry]}" = frame ] || continue
  site=${entry%%$'\t'*} page=${entry#*$'\t'}
  window[$entry]="$width $height"
  dom=$(key_file "$site" "$page" dom)
  site_open "${root[$site]}/$page" "$width" "$height" "$dom" "$(key_file "$site" "$page" png)" ||
    true
  [ -s "$dom" ] || continue # said below
  want_frames=()
  for f in "${frames[@]}"; do
    IFS=$'\t' read -r fsite fpage target <<<"$f"
    if [ "$fsite" = "$site" ] && [ "$fpage" = "$page" ]; then want_frames+=("$target"); fi
  done
  got_frames=()
  while IFS= read -r value; do
    got_frames+=("$(resolve "$site" "$page" "$value" || echo "(out of the site: $value)")")
  done < <(dom_frames "$dom")
  if [ "${got_frames[*]}" != "${want_frames[*]}" ] || [ ${#got_frames[@]} -ne 2 ]; then
    fail "$site/$page: the frames show '${got_frames[*]}', not '${want_frames[*]}'"
    continue
  fi
  # The frameset's columns: the first is a width in pixels, the second takes the rest.
  left=$(dom_first_column "$dom")
  if [ -z "$left" ] || [ "$left" -ge "$width" ]; then
    fail "$site/$page: no column width in the frameset"
    continue
  fi
  window[$site$'\t'${got_frames[0]}]="$left $height"
  window[$site$'\t'${got_frames[1]}]="$((width - left)) $height"
  frame_parts+=("$entry"$'\t'"${got_frames[0]}"$'\t'0 "$entry"$'\t'"${got_frames[1]}"$'\t'"$left")
done
for entry in "${pages[@]}"; do
  [ "${kind[$entry]}" != frame ] || continue
  site=${entry%%$'\t'*} page=${entry#*$'\t'}
  read -r w h <<<"${window[$entry]:-1024 1200}"
  window[$entry]="$w $h"
  in_background site_open "${root[$site]}/$page" "$w" "$h" "$(key_file "$site" "$page" dom)" \
    "$(key_file "$site" "$page" png)"
done
all_done

# ---- what each page shows -------------------------------------------------------------------

declare -A resolved=() # site<TAB>page -> the page's links resolved, one a line
for entry in "${pages[@]}"; do
  site=${entry%%$'\t'*} page=${entry#*$'\t'}
  dom=$(key_file "$site" "$page" dom)
  if [ ! -s "$dom" ] || ! grep -qi '</html>' "$dom"; then
    fail "$site/$page: Chromium gave no DOM"
    continue
  fi
  want=${title[$entry]-}
  got=$(dom_title "$dom")
  [ "$got" = "$want" ] || fail "$site/$page: the title is '$got', not '$want'"

  list=""
  while IFS= read -r value; do
    if ! target=$(resolve "$site" "$page" "$value"); then
      fail "$site/$page: the link '$value' leads out of the site"
      continue
    fi
    case $target in
    http://* | https://*) ;;
    *) [ -f "${root[$site]}/$target" ] ||
      fail "$site/$page: the link '$value' leads to $target, which is not there" ;;
    esac
    list+=$target$'\n'
  done < <(dom_links "$dom")
  resolved[$entry]=$list
  dom_text "$dom" >"$(key_file "$site" "$page" txt)"
done

for entry in "${texts[@]}"; do
  IFS=$'\t' read -r site page value <<<"$entry"
  txt=$(key_file "$site" "$page" txt)
  [ -f "$txt" ] || continue # already failed: no DOM
  grep -qF -- "$value" "$txt" || fail "$site/$page does not show '$value'"
done

for entry in "${links[@]}"; do
  IFS=$'\t' read -r site page value <<<"$entry"
  grep -qxF -- "$value" <<<"${resolved[$site$'\t'$page]-}" ||
    fail "$site/$page has no link to $value"
done

for entry in "${pictures[@]}"; do
  IFS=$'\t' read -r site page target colour size <<<"$entry"
  shot=$(key_file "$site" "$page" png)
  if [ ! -s "$shot" ]; then
    fail "$site/$page: Chromium gave no screenshot"
  elif ! result=$("$pixels" shows "$shot" "$colour" "$size"); then
    fail "$site/$page does not show the picture $target (window ${window[$site$'\t'$page]}): $result"
  fi
done

# Each side of the frame page's screenshot is its frame's page as that page shows alone.
for part in "${frame_parts[@]}"; do
  IFS=$'\t' read -r site page target x <<<"$part"
  shot=$(key_file "$site" "$page" png)
  ref=$(key_file "$site" "$target" png)
  if [ ! -s "$shot" ] || [ ! -s "$ref" ]; then
    fail "$site/$page: Chromium gave no screenshot of the frame page or of $target"
  elif ! result=$("$pixels" same "$shot" "$x" 0 "$ref"); then
    fail "$site/$page: the frame at $x does not show $target as it shows alone: $result"
  fi
done

echo "-- ${#pages[@]} pages, ${#texts[@]} texts, ${#links[@]} links, ${#pictures[@]} pictures," \
  "${#frames[@]} frames checked in $((SECONDS - start)) s"
if [ ${#failures[@]} -gt 0 ]; then
  echo "${#failures[@]} problems with the published site" >&2
  exit 1
fi
echo "the published sites show what was written"
