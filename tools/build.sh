#!/usr/bin/env bash
# Builds the product (build/, 32-bit) and, on a machine that cannot run 32-bit Wine,
# the 64-bit test tree (build/win64). Prints the tree whose programs run under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

configure() {  # dir toolchain
  if [ ! -f "$1/build.ninja" ]; then
    cmake -S . -B "$1" -G Ninja -DCMAKE_TOOLCHAIN_FILE="cmake/$2" ${LUMORA_CMAKE_ARGS:-} >/dev/null
  fi
}

configure build toolchain-i686-mingw.cmake
if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  ninja -C build >&2
  echo build
else
  # Only the product in 32 bits, and the probe that looks into it when it runs in the
  # 32-bit test machine (tests/ship32); the tests are built (and run) in the 64-bit tree.
  ninja -C build LumoraSetup installer_probe >&2
  configure build/win64 toolchain-x86_64-mingw.cmake
  ninja -C build/win64 >&2
  echo build/win64
fi
