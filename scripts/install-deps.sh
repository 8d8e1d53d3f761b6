#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet when all are there.
set -euo pipefail

packages=(
  g++ cmake ninja-build clang-format lld
  qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n libicu-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-qpa-plugins xvfb xdotool x11-xserver-utils chromium poppler-utils zlib1g-dev libsqlite3-dev
  libqpdf-dev x11-apps netpbm
  fcitx5 fcitx5-mozc fcitx5-frontend-qt6 dbus util-linux
  clang-14 libclang-rt-14-dev
  dpkg-dev file desktop-file-utils appstream python3
  syncthing curl x11-apps netpbm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q >/dev/null || true
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
