#!/usr/bin/env bash
# The browser build: a static site in build-web/site/ (page, module, data, service worker).
#
#   scripts/web.sh            build the site
#   scripts/web.sh serve      build it, then serve it on http://127.0.0.1:PORT/ (PORT=8080)
#
# The site is plain files: copy build-web/site/ to any static web host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Debian's emscripten works offline with its own frozen cache; its node needs the system modules.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
BUILD=build-web
# The generated content comes from the native build's generators (build/assets); they are
# brought up to date first unless ASSETS names another asset tree.
ASSETS="${ASSETS:-}"
if [ -z "$ASSETS" ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target assets -j"$(nproc)" >/dev/null
  ASSETS=build/assets
fi
emcmake cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"${JOBS:-8}" 2>&1 | grep -E 'error|warning: ' >&2 || true
[ -f "$BUILD/app.wasm" ] || { echo "web: the module did not build" >&2; exit 1; }
/usr/bin/python3 web/make_site.py "$ASSETS" "$BUILD" "$BUILD/site"

if [ "${1:-}" = "serve" ]; then
  PORT="${PORT:-8080}"
  echo "serving the game at http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec /usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$BUILD/site"
fi
