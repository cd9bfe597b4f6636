#!/usr/bin/env bash
# Installs every Debian package Gapstride needs to build, test, fuzz and play.
# Idempotent: packages already present are skipped without touching apt.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev
  libsqlite3-dev sqlite3 libssl-dev libcurl4-openssl-dev libzip-dev
  libpugixml-dev nlohmann-json3-dev
  libcairo2-dev libvorbis-dev libogg-dev libpng-dev
  fonts-wqy-microhei fonts-dejavu-core
  fonts-lato fonts-noto-cjk python3-fonttools python3-munkres
  nginx curl openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
