#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR
# Installs into a temporary prefix and runs the installed game headless from an unrelated
# folder: it must find its data in PREFIX/share/lockroom, and neither the source nor the
# build folder may be compiled into it.
set -euo pipefail
build="$1" src="$2"
tmp="$(mktemp -d /tmp/lockroom_install.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" --strip >/dev/null
test -x "$tmp/prefix/bin/lockroom"
test -f "$tmp/prefix/share/lockroom/scene/index.json"
test -f "$tmp/prefix/share/lockroom/06_Music/BGM.ogg"
# A sanitized build names its sources for its reports; the plain build is checked.
grep -qF __asan_init "$tmp/prefix/bin/lockroom" && dirs=() || dirs=("$src" "$build")
for d in "${dirs[@]}"; do
  if grep -qF "$(realpath "$d")" "$tmp/prefix/bin/lockroom"; then
    echo "install_test: the installed game names $d" >&2
    exit 1
  fi
done
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out="$(printf 'press BtnTitle_Start\nwait 8\nget view\n' |
  env -u LOCKROOM_ASSETS "$tmp/prefix/bin/lockroom" --headless --script - --data-dir "$tmp/data" 2>"$tmp/err")" || {
  echo "install_test: the installed game failed:" >&2
  cat "$tmp/err" "$out" >&2
  exit 1
}
if grep -q '"ok":false' <<<"$out" || [ -s "$tmp/err" ]; then
  echo "install_test: $out" >&2
  cat "$tmp/err" >&2
  exit 1
fi
test -f "$tmp/data/gameSaveData.json" || { echo "install_test: no save file written" >&2; exit 1; }
echo "$out"
