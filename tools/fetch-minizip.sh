#!/usr/bin/env bash
# Unpacks the minizip sources (contrib/minizip of Debian's zlib source package) into
# the dependency cache .deps/ (outside git). Pinned: a different version stops here.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
want=1.2.13
deps=${LUMORA_DEPS_DIR:-$here/.deps}
dest=$deps/zlib-$want

[ -f "$dest/contrib/minizip/unzip.c" ] && exit 0

# apt-get source needs a deb-src entry; take the mirror from the machine's own sources.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  [ "$(id -u)" = 0 ] || { echo "fetch-minizip: needs root to add a deb-src entry" >&2; exit 1; }
  mirror=$(grep -rhs '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | head -n1 | awk '{print $2}')
  [ -n "$mirror" ] || mirror=$(grep -hs '^deb ' /etc/apt/sources.list | grep -v security | head -n1 | awk '{print $2}')
  [ -n "$mirror" ] || { echo "fetch-minizip: no Debian mirror found in the apt sources" >&2; exit 1; }
  cat > /etc/apt/sources.list.d/lumora-src.sources <<SRC
Types: deb-src
URIs: $mirror
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -qq
fi

mkdir -p "$deps/download"
( cd "$deps/download" && apt-get source --download-only zlib >/dev/null 2>&1 ) || {
  [ "$(id -u)" = 0 ] && apt-get update -qq && ( cd "$deps/download" && apt-get source --download-only zlib >/dev/null )
}
orig=$(ls "$deps/download"/zlib_*.orig.tar.* 2>/dev/null | head -n1)
[ -n "$orig" ] || { echo "fetch-minizip: apt-get source zlib gave no orig tarball" >&2; exit 1; }
version=$(basename "$orig" | sed -E 's/^zlib_([0-9.]+)(\.dfsg)?\.orig\..*/\1/')
if [ "$version" != "$want" ]; then
  echo "fetch-minizip: Debian's zlib source is $version, but the build is pinned to $want." >&2
  echo "  Check minizip's changes, then update the pin in tools/fetch-minizip.sh and cmake/Dependencies.cmake." >&2
  exit 1
fi
tmp=$(mktemp -d "$deps/unpack.XXXXXX")
tar -xf "$orig" -C "$tmp"
top=$(ls "$tmp")
[ -f "$tmp/$top/contrib/minizip/unzip.c" ] || { echo "fetch-minizip: no contrib/minizip in $orig" >&2; exit 1; }
rm -rf "$dest"
mv "$tmp/$top" "$dest"
rmdir "$tmp"
echo "fetch-minizip: minizip $want unpacked into $dest"
