#!/usr/bin/env bash
# Runs tests/web/webkit.mjs with WebKitWebDriver on a private X display.
#   tests/web/webkit.sh BASE_URL OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ -z "${LOCKROOM_WEBKIT_X:-}" ]; then
  exec env LOCKROOM_WEBKIT_X=1 xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
PORT="$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
WebKitWebDriver --port="$PORT" >/dev/null 2>&1 &
DRIVER=$!
trap 'kill $DRIVER 2>/dev/null || true; wait $DRIVER 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$PORT/status')" 2>/dev/null && break
  sleep 0.1
done
node tests/web/webkit.mjs "$1" "$2" "http://127.0.0.1:$PORT"
