#!/usr/bin/env bash
# Runs the README's test command on a stock Debian 12: builds a minimal
# Debian 12 system with debootstrap (Debian's own repository only, nothing
# added), clones this project's committed main branch into it and runs
# ./scripts/test.sh there as root, which installs everything else itself.
#
# Usage (as root):  scripts/debian12-check.sh [--reuse] [ROOT_DIR]
#   ROOT_DIR   where the system is built; must not exist yet
#              (default: /var/tmp/velmarin-debian12)
#   --reuse    take the system an earlier run left in ROOT_DIR, with what the
#              test command installed there, and only clone the project anew
#   DEBIAN_MIRROR (environment) a Debian mirror; debootstrap's own default
#              otherwise.
#
# It downloads a whole system and builds everything from nothing, which takes
# an hour or more on a small machine, so it is not part of the test command.
# Exits with the test command's status.
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
reuse=false
if [ "${1:-}" = --reuse ]; then
  reuse=true
  shift
fi
target=$(realpath -m "${1:-/var/tmp/velmarin-debian12}")
if [ "$target" = / ]; then
  echo "ROOT_DIR must be a folder of its own, not /." >&2
  exit 2
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "$0 builds a system root with debootstrap and chroot: run it as root." >&2
  exit 2
fi
for tool in debootstrap git; do
  command -v "$tool" >/dev/null || { echo "$0 needs '$tool' (apt-get install $tool)." >&2; exit 2; }
done
if $reuse; then
  if [ ! -f "$target/etc/debian_version" ]; then
    echo "$target holds no system to reuse." >&2
    exit 2
  fi
elif [ -e "$target" ]; then
  echo "$target exists already; remove it, name another folder or pass --reuse." >&2
  exit 2
fi

mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount --lazy "${mounted[i]}" || true
  done
}
trap unmount_all EXIT

mount_in_root() {  # TYPE SOURCE PATH-INSIDE-ROOT [OPTIONS]
  mkdir -p "$target$3"
  mount -t "$1" -o "${4:-defaults}" "$2" "$target$3"
  mounted+=("$target$3")
}

if ! $reuse; then
  echo "== debootstrap --variant=minbase bookworm $target"
  debootstrap --variant=minbase bookworm "$target" ${DEBIAN_MIRROR:+"$DEBIAN_MIRROR"}
fi

# Names resolve as on this machine; packages installed in the root start no
# services (there is no init in a chroot to own them).
cp /etc/resolv.conf "$target/etc/resolv.conf"
printf '#!/bin/sh\nexit 101\n' > "$target/usr/sbin/policy-rc.d"
chmod 755 "$target/usr/sbin/policy-rc.d"

# A machine that reaches the network through a TLS-inspecting proxy trusts
# the proxy's authority locally; the root trusts what this machine trusts
# locally, so that npm reaches its registry from there as it does from here.
# Debian's ca-certificates takes these in when the test command installs it.
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$target/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$target/usr/local/share/ca-certificates/"
  if [ -x "$target/usr/sbin/update-ca-certificates" ]; then
    chroot "$target" /usr/sbin/update-ca-certificates >/dev/null
  fi
fi

mount_in_root proc proc /proc
mount_in_root sysfs sysfs /sys
mount_in_root devpts devpts /dev/pts gid=5,mode=620,ptmxmode=666
mount_in_root tmpfs tmpfs /dev/shm mode=1777

echo "== cloning $repo into $target/root/velmarin"
rm -rf "$target/root/velmarin"
git clone --quiet --branch main "$repo" "$target/root/velmarin"
git -C "$target/root/velmarin" log --oneline -1

echo "== ./scripts/test.sh inside the Debian 12 root"
set +e
chroot "$target" /usr/bin/env -i \
  HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c 'cd /root/velmarin && ./scripts/test.sh'
status=$?
set -e
echo "== ./scripts/test.sh on Debian 12 ended with status $status"
exit "$status"
