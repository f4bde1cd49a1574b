#!/usr/bin/env bash
# Makes the virtual machine that runs the 32-bit product where this kernel cannot run
# 32-bit programs: Debian 12 with Debian's own kernel (which can), both Wine halves,
# Xvfb and the fonts and locale of the test bench, as a disk image with its kernel and
# initrd in build/vm32/. Idempotent: a finished image whose recipe (this file and the
# guest's init) is unchanged is kept, so only the first run takes time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=${LUMORA_VM32_DIR:-$here/build/vm32}
recipe=$(cat "$0" "$here/tools/vm32/guest-init" | sha256sum | cut -c1-16)

if [ -f "$out/ready" ] && [ "$(cat "$out/ready")" = "$recipe" ]; then
  exit 0
fi
[ "$(id -u)" = 0 ] || { echo "vm32-image: making the image needs root (debootstrap, chroot)" >&2; exit 1; }

# The packages come from the mirror this machine's apt already uses.
mirror=$(grep -rhs '^URIs:' /etc/apt/sources.list.d/*.sources | grep -v security | head -n1 | awk '{print $2}')
[ -n "$mirror" ] || mirror=$(grep -hs '^deb ' /etc/apt/sources.list | grep -v security | head -n1 | awk '{print $2}')
[ -n "$mirror" ] || { echo "vm32-image: no Debian mirror found in the apt sources" >&2; exit 1; }

started=$(date +%s)
echo "vm32-image: making the 32-bit test machine in $out (once; a few minutes)" >&2
mkdir -p "$out"
rm -f "$out/ready"
root=$out/root
rm -f "$out/root.img"

guest_pkgs=initramfs-tools,procps,python3,python3-pil,
guest_pkgs+=xvfb,xauth,xcompmgr,xdotool,xclip,imagemagick,fonts-wqy-zenhei,fonts-liberation,locales,
guest_pkgs+=wine64,libwine
# A finished base system is kept when a later step failed.
if [ "$(cat "$root/.lumora-base" 2>/dev/null)" != "$guest_pkgs" ]; then
  rm -rf "$root"
  debootstrap --arch=amd64 --variant=minbase --include="$guest_pkgs" bookworm "$root" "$mirror" \
    > "$out/debootstrap.log" 2>&1 || { tail -n 20 "$out/debootstrap.log" >&2; exit 1; }
  echo "$guest_pkgs" > "$root/.lumora-base"
fi

# The 32-bit half of Wine is an i386 package: multiarch, added inside the new system. The
# mounts live in a mount namespace of their own and vanish with it.
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The initrd needs only the disk and its file system: a short list instead of most
# modules makes it in seconds rather than minutes.
printf 'MODULES=list\nCOMPRESS=gzip\n' > "$root/etc/initramfs-tools/conf.d/lumora"
printf '%s\n' virtio_pci virtio_blk ext4 > "$root/etc/initramfs-tools/modules"
cat > "$root/etc/apt/sources.list" <<SRC
deb $mirror bookworm main
deb $mirror bookworm-updates main
SRC
unshare --mount --fork sh -ec '
  root=$1
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  chroot "$root" sh -ec "
    export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
    dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends linux-image-amd64 wine wine32:i386 >/dev/null
    apt-get clean
    update-initramfs -u -k all >/dev/null
    sed -i \"s/^# *\\(zh_CN.UTF-8 UTF-8\\)/\\1/\" /etc/locale.gen
    locale-gen >/dev/null
  "
' sh "$root" > "$out/chroot.log" 2>&1 || { tail -n 20 "$out/chroot.log" >&2; exit 1; }

install -m 0755 "$here/tools/vm32/guest-init" "$root/sbin/lumora-init"
echo lumora-vm32 > "$root/etc/hostname"
cp "$root"/boot/vmlinuz-* "$out/vmlinuz"
cp "$root"/boot/initrd.img-* "$out/initrd.img"

# The image: the system plus room for the Wine prefixes the runs make (each run writes
# into a throw-away overlay; the image itself stays as made).
size_mb=$(( $(du -sm "$root" | cut -f1) + 3072 ))
mkfs.ext4 -q -F -L lumora-vm32 -d "$root" "$out/root.img" "${size_mb}M"
rm -rf "$root"
echo "$recipe" > "$out/ready"
echo "vm32-image: ready in $(( $(date +%s) - started )) s" >&2
