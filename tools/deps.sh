#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs to build, run and test. Safe to re-run.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev
  libpng-dev libcairo2-dev libpoppler-cpp-dev fonts-dejavu-core fonts-ipafont-gothic
  pybind11-dev python3-dev python3-numpy python3-pytest
  poppler-utils ghostscript xvfb xauth xdg-utils
  cups cups-client printer-driver-cups-pdf libcups2-dev
  librsvg2-bin desktop-file-utils groff-base man-db fontconfig
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
