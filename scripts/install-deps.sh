#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its tests and its benchmarks need.
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache lld pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
    qt6-charts-dev qt6-svg-dev libgl-dev
    libxlsxwriter-dev zlib1g-dev libfreexl-dev libzip-dev
    postgresql-15 postgresql-client-15
    fonts-wqy-zenhei
    libzint-dev zbar-tools poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
