#!/usr/bin/env bash
# The browser build: a static site in build-web/site/ (page, module, data packs, service
# worker, and a brotli and a gzip copy of each file that shrinks).
#
#   scripts/web.sh            build the site
#   scripts/web.sh serve      build it, then serve it on http://127.0.0.1:PORT/ (PORT=8080)
#                             as a configured static host does (web/serve.py: the
#                             compressed copies, the types, the caching of named files)
#   scripts/web.sh bench      build it, then measure it in headless Chromium (bytes before
#                             the title, time to the title cold and warm, idle busy share)
#   scripts/web.sh shots      build it, then screenshots at phone, tablet, landscape and
#                             desktop shapes in build-web/shots/ (SHAPE=phone for some,
#                             QUERY='&lang=22' for another language)
#
# JOBS: how many build jobs (and picture compressions) run at once; by default the
# machine's cores, at most 8.
#
# The site is plain files: copy build-web/site/ to any static web host (README: "In a browser").
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Debian's emscripten works offline with its own frozen cache; its node needs the system modules.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE
BUILD=build-web
cores="$(nproc 2>/dev/null || echo 2)"
export JOBS="${JOBS:-$(( cores < 8 ? cores : 8 ))}"
# A build folder made in another copy of the checkout names that copy's paths: made anew.
fresh() {
  local cache="$1/CMakeCache.txt"
  if [ -f "$cache" ] && ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" "$cache"; then
    echo "web: $1 was configured in another checkout; configuring it here" >&2
    rm -rf "$1/CMakeCache.txt" "$1/CMakeFiles"
  fi
}
# The generated content comes from the native build's generators (build/assets); they are
# brought up to date first unless ASSETS names another asset tree.
ASSETS="${ASSETS:-}"
if [ -z "$ASSETS" ]; then
  fresh build
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target assets -j"$JOBS" >/dev/null
  ASSETS=build/assets
fi
fresh "$BUILD"
emcmake cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" -j"$JOBS" 2>&1 | grep -E 'error|warning: ' >&2 || true
[ -f "$BUILD/app.wasm" ] || { echo "web: the module did not build" >&2; exit 1; }
# The sound effects as Ogg for the page (the window keeps WAV).
SOUNDS=""
if [ -x build/tools/gen_sounds ]; then
  build/tools/gen_sounds "$BUILD/sounds" --effects-as-ogg >/dev/null
  SOUNDS="$BUILD/sounds"
fi
/usr/bin/python3 web/make_site.py "$ASSETS" "$BUILD" "$BUILD/site" $SOUNDS

free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_for() {
  for _ in $(seq 50); do
    /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('$1')" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
# Runs a node script of tests/web against the site served on a free port.
with_site() {
  [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error >/dev/null
  local port
  port="$(free_port)"
  # shellcheck disable=SC2086
  /usr/bin/python3 web/serve.py "$BUILD/site" "$port" ${SERVE_ARGS:-} &
  SERVER=$!
  trap 'kill $SERVER 2>/dev/null || true' EXIT
  wait_for "http://127.0.0.1:$port/"
  node "$1" "http://127.0.0.1:$port" "$2"
}
case "${1:-}" in
  # A phone's link: one of 9 Mbit/s that every response shares, 60 ms before each answers.
  bench) SERVE_ARGS="--link 9,60" with_site tests/web/bench.mjs "$BUILD/site"; exit 0 ;;
  shots) mkdir -p "$BUILD/shots"; with_site tests/web/shots.mjs "$BUILD/shots"; exit 0 ;;
esac

if [ "${1:-}" = "serve" ]; then
  PORT="${PORT:-8080}"
  echo "serving the game at http://127.0.0.1:$PORT/ (Ctrl-C stops)"
  exec /usr/bin/python3 web/serve.py "$BUILD/site" "$PORT"
fi
