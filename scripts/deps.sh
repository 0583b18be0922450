#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, when missing.
# Idempotent and quiet when everything is present; uses sudo only when not root.
# `scripts/deps.sh fuzz` adds what only scripts/fuzz.sh needs.
set -euo pipefail
pkgs=(g++ cmake make pkg-config libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev
      nlohmann-json3-dev libglm-dev fonts-noto-cjk libgtest-dev xvfb xauth libgl1-mesa-dri)
# gen_sounds encodes the music as Ogg Vorbis; the game decodes it with libvorbisfile.
pkgs+=(libvorbis-dev)
# The browser build, its font subset, its pictures' palettes and its browser tests.
pkgs+=(emscripten python3-fonttools python3-brotli pngquant chromium webkit2gtk-driver)
# scripts/fuzz.sh only: clang and its runtime libraries (libFuzzer, its ASan and UBSan),
# which clang itself only recommends.
[ "${1:-}" = fuzz ] && pkgs+=(clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
