#!/usr/bin/env bash
# Installs the Debian packages the suite builds and runs with, and any packages named as
# arguments (a script's own tools), skipping what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
  zlib1g-dev libzip-dev libxlsxwriter-dev
  xvfb xauth fonts-dejavu-core
  zip unzip
  # Tests read printed variants back from their PDF (pdftotext) and look at the pages (pdftoppm).
  poppler-utils
  # Tests validate exported QTI items against the IMS schemas with xmllint.
  libxml2-utils
  # The district database: libpq to reach it, the server for the tests and benches that start their own.
  libpq-dev postgresql
  # The Debian package: its icons drawn from SVG, its dependencies (CPack's shlibdeps asks `file`
  # which files are programs), the checks of its desktop files.
  librsvg2-bin dpkg-dev file desktop-file-utils appstream
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
