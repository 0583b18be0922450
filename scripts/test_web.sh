#!/usr/bin/env bash
# Browser tests of the web build: the site built and served on localhost as a static host
# does (web/serve.py), then the same play (a first visit to the title, a picture still on
# its way waited for, a new game by touch, the first lock, reload and continue, sound, the
# memo and a huge paste, turns of the phone) in headless Chromium and in WebKitGTK, and in
# Chromium besides: a second tab, blocked site data, offline, a new release. Screenshots go
# to build-web/test-shots/.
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
# What the server was asked for, the requests it holds back, the folder it serves.
export LOCKROOM_SERVE_LOG="$TMP/requests.log" LOCKROOM_HOLD="$TMP/hold" LOCKROOM_SITE_FROM="$TMP/site"
echo "$PWD/build-web/site" >"$LOCKROOM_SITE_FROM"
/usr/bin/python3 web/serve.py build-web/site "$PORT" --log "$LOCKROOM_SERVE_LOG" --hold "$LOCKROOM_HOLD" \
  --site-from "$LOCKROOM_SITE_FROM" >"$TMP/http.log" 2>&1 &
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
