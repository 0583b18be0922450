#!/usr/bin/env bash
# Builds and opens the game in a window. Extra options go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "lockroom: no display; run it on a desktop, or under Xvfb: xvfb-run -s '-screen 0 1280x1400x24' scripts/play.sh" >&2
  exit 1
fi
exec build/lockroom "$@"
