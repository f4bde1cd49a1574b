#!/usr/bin/env bash
# Installs everything the build and the test bench need, on Debian 12.
# Idempotent: when every package is present, no apt-get runs at all.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)

need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "setup: installing packages needs root (run as root or install them by hand: $*)" >&2
    exit 1
  fi
}

# --- Debian packages -------------------------------------------------------
native_pkgs=(
  cmake make ninja-build g++-mingw-w64-i686 g++-mingw-w64-x86-64 mingw-w64-tools
  libz-mingw-w64-dev googletest
  wine wine32:i386 wine64 xvfb xauth xcompmgr xdotool xclip imagemagick
  locales fonts-wqy-zenhei fonts-liberation
  python3 python3-pil python3-numpy dpkg-dev procps ca-certificates git file unzip
  openssl osslsigncode nsis
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  missing+=(i386-arch)
fi
for p in "${native_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  need_root "${missing[@]}"
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${native_pkgs[@]}" >/dev/null
fi

# --- zh_CN.UTF-8: only under it does Wine use ANSI code page 936 (GBK) -----
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  need_root locales
  sed -i 's/^# *\(zh_CN.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi

# --- minizip sources from Debian's zlib source package ---------------------
"$here/tools/fetch-minizip.sh"
