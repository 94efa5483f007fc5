#!/usr/bin/env bash
# Installs what the suite needs to build and run on Debian 12, when missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqcustomplot-dev qt6-translations-l10n
  libgtest-dev libgmock-dev libbenchmark-dev
  libftdi1-dev
  fonts-arphic-uming fonts-liberation2 fontconfig
  clang-format git
  libgsf-1-dev python3-xlrd libreoffice-calc-nogui
  locales xvfb xauth xdotool python3 python3-serial
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  # Several builds may run set-up at once: wait for the package lock.
  lock=(-o DPkg::Lock::Timeout=900)
  $SUDO apt-get "${lock[@]}" update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get "${lock[@]}" install -y --no-install-recommends "${missing[@]}"
fi
# The suite runs a second time under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO flock /tmp/moravel-localedef.lock localedef -i de_DE -c -f UTF-8 de_DE.UTF-8
fi
