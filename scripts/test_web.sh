#!/usr/bin/env bash
# Browser tests of the web build: the site built and served on localhost, then the same
# play (title, new game by touch, first lock, reload and continue, sound, memo) in
# headless Chromium and in WebKitGTK. Screenshots go to build-web/test-shots/.
#
#   scripts/test_web.sh [chromium|webkit|all]
set -euo pipefail
cd "$(dirname "$0")/.."
which="${1:-all}"
scripts/web.sh >/dev/null
[ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error >/dev/null
OUT=build-web/test-shots
mkdir -p "$OUT"
TMP="$(mktemp -d /tmp/lockroom_web.XXXXXX)"
SERVER=""
cleanup() {
  if [ -n "$SERVER" ]; then kill "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; fi
  rm -rf "$TMP"
}
trap cleanup EXIT

# A free port, and the site served on it.
PORT="$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
/usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1 --directory build-web/site >"$TMP/http.log" 2>&1 &
SERVER=$!
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$PORT/')" 2>/dev/null && break
  sleep 0.1
done
BASE="http://127.0.0.1:$PORT"

rc=0
if [ "$which" = all ] || [ "$which" = chromium ]; then
  node tests/web/chromium.mjs "$BASE" "$OUT" || rc=1
fi
if [ "$which" = all ] || [ "$which" = webkit ]; then
  tests/web/webkit.sh "$BASE" "$OUT" || rc=1
fi
exit $rc
