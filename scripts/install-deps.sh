#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, as root.
# Safe to run again: every step checks whether its result is already there.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cache=${DIVOZE_CACHE:-$HOME/.cache/divoze}
mkdir -p "$cache"

need_pkgs=(
  cmake make ninja-build dpkg-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  wine wine32:i386 wine64 xvfb xauth
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libgl1 libglx-mesa0 libgl1-mesa-dri
  googletest fonts-open-sans fonts-dejavu-core fonts-symbola ccache
  x11-apps
  openssl python3
)

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
for p in "${need_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# LZO is built from Debian's source package, which needs a deb-src entry.
src_list=/etc/apt/sources.list.d/divoze-src.sources
if [ ! -f "$src_list" ]; then
  cat > "$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

# LZO as a static MinGW library for both architectures (see scripts/test.sh for why two).
lzo_missing=0
for arch in i686 x86_64; do
  [ -f "$cache/lzo-$arch/lib/liblzo2.a" ] || lzo_missing=1
done

if [ ${#missing[@]} -gt 0 ] || [ $lzo_missing = 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi

if [ $lzo_missing = 1 ]; then
  work=$(mktemp -d)
  chmod 755 "$work"  # apt-get source downloads as its own user
  (
    cd "$work"
    apt-get source -qq lzo2 >/dev/null
    src=$(ls -d "$work"/lzo2-*/)
    for arch in i686 x86_64; do
      [ -f "$cache/lzo-$arch/lib/liblzo2.a" ] && continue
      mkdir -p "$work/build-$arch"
      cd "$work/build-$arch"
      "$src/configure" --host=$arch-w64-mingw32 --prefix="$cache/lzo-$arch" \
        --enable-static --disable-shared CC=$arch-w64-mingw32-gcc-posix >/dev/null
      make -j"$(nproc)" >/dev/null 2>&1
      make install >/dev/null 2>&1
    done
  )
  rm -rf "$work"
fi

echo "dependencies ready"
