#!/usr/bin/env bash
# Benchmarks (figures, not pass/fail), of the real game unless said otherwise:
#   idle      CPU of a window left alone 10 s at the title and at a hub
#   start     cold start to the first drawn title frame (median of RUNS)
#   memory    peak resident memory of a window session visiting every hub
#   save      one save of a full record against a bare write, flush and rename
#   headless  headless frame rate of the real room (and of the synthetic scene)
#   window    window frame time of the demo scene
#   frame     every viewpoint of the real room drawn at 750x1334 against a clear-only frame
#   demo-start, demo-memory   the same two of the demo scene
#   web       the browser build in headless Chromium (scripts/web.sh bench; not in all)
#
#   scripts/bench.sh [all|SUBCOMMAND...]
#
# After the subcommands, the game's cost over the engine's floor measured in the same run:
# memory - demo-memory (MB), start / demo-start, and the frame ratio (worst viewpoint over a
# clear-only frame), as the last lines.
#
# BENCH_CORES=N pins the whole run (builds too) to the first N cores.
# BUILD_DIR (default build) is configured and the needed targets built in it. Window runs
# use a private Xvfb large enough for an unscaled 750x1334 window (BENCH_DISPLAY=:N to use
# another display instead). RUNS (default 7) cold starts are timed. A subcommand is one
# case line below calling its own function, script or tool.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${BENCH_CORES:-}" ] && [ -z "${BENCH_PINNED:-}" ]; then
  BENCH_PINNED=1 exec taskset -c "0-$((BENCH_CORES - 1))" "$0" "$@"
fi
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${RUNS:-7}"

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target lockroom bench_headless bench_window bench_game bench_frame >/dev/null
BIN="$BUILD_DIR/lockroom"
TMP="$(mktemp -d /tmp/lockroom_bench.XXXXXX)"
FIG="$TMP/figures"  # one "name value" line per figure the ratios read
: > "$FIG"
XVFB_PID=""
cleanup() {
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$TMP"
}
trap cleanup EXIT

need_display() {
  if [ -n "${BENCH_DISPLAY:-}" ]; then export DISPLAY="$BENCH_DISPLAY"; return 0; fi
  [ -n "$XVFB_PID" ] && return 0
  command -v Xvfb >/dev/null || { echo "bench: no display and no Xvfb (scripts/deps.sh installs it)" >&2; exit 1; }
  exec 3<> "$TMP/displayfd"
  Xvfb -displayfd 3 -screen 0 1280x1500x24 -nolisten tcp 2>/dev/null &
  XVFB_PID=$!
  local n=""
  for _ in $(seq 100); do
    n="$(head -n1 "$TMP/displayfd" 2>/dev/null || true)"
    [ -n "$n" ] && break
    sleep 0.05
  done
  exec 3>&-
  [ -n "$n" ] || { echo "bench: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$n"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR==0) exit 1; m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.1f", m}'; }

bench_headless() {
  echo "== headless frame loop"
  "$BUILD_DIR/tools/bench_headless"
}

bench_window() {
  need_display
  echo "== window frame time (DISPLAY=$DISPLAY)"
  "$BUILD_DIR/tools/bench_window" 2> >(grep -v '^ALSA lib\|^AL lib' >&2)
}

game() { "$BUILD_DIR/tools/bench_game" "$@" 2> >(grep -v '^ALSA lib\|^AL lib\|no sound device' >&2); }

bench_idle() {
  need_display
  echo "== idle CPU, real game (DISPLAY=$DISPLAY)"
  game idle 10
}

bench_save() {
  echo "== save, real game"
  game save 200
}

bench_frame() {
  need_display
  echo "== room frame time, every viewpoint (DISPLAY=$DISPLAY)"
  "$BUILD_DIR/tools/bench_frame" "${FRAMES:-12}" 2> >(grep -v '^ALSA lib\|^AL lib\|no sound device' >&2) | tee "$TMP/frame.out"
  sed -n 's/^room frame ratio.*: \([0-9.]*\)$/frame \1/p' "$TMP/frame.out" >> "$FIG"
}

bench_game_headless() {
  echo "== headless frame rate, real game"
  game headless 100000
}

bench_game_memory() {
  need_display
  echo "== peak resident memory, real game"
  game memory | tee "$TMP/memory.out"
  sed -n 's/^  memory: peak resident \([0-9.]*\) MB.*/memory \1/p' "$TMP/memory.out" >> "$FIG"
}

# Milliseconds from exec to the first frame on screen, fresh data folder each run (so no
# program cache: a cold start), and the same with the program cache of an earlier run.
bench_start() {
  local scene="${1:-index.json}"
  need_display
  echo "== cold start to the first drawn frame: $scene, $RUNS runs"
  local times=() warm=()
  for i in $(seq "$RUNS"); do
    for kind in cold warm; do
      local d="$TMP/start$i"
      [ "$kind" = cold ] && rm -rf "$d"
      local t0
      t0=$(date +%s%N)
      LOCKROOM_BENCH_FRAMES=1 "$BIN" --scene "$scene" --data-dir "$d" 2> "$TMP/start.err" >/dev/null || true
      local t1
      t1=$(sed -n 's/^lockroom: first frame drawn at \([0-9]*\)$/\1/p' "$TMP/start.err")
      if [ -z "$t1" ]; then echo "bench: no frame drawn:"; cat "$TMP/start.err"; return 1; fi
      if [ "$kind" = cold ]; then times+=("$(( (t1 - t0) / 1000 ))"); else warm+=("$(( (t1 - t0) / 1000 ))"); fi
    done
  done
  printf '%s\n' "${times[@]}" | awk '{printf "  run %d: %.1f ms\n", NR, $1/1000}'
  echo "start-$scene $(printf '%s\n' "${times[@]}" | awk '{print $1/1000}' | median)" >> "$FIG"
  echo "  start: median $(printf '%s\n' "${times[@]}" | awk '{print $1/1000}' | median) ms (goal <= 300 ms);" \
    "with the program cache of an earlier run $(printf '%s\n' "${warm[@]}" | awk '{print $1/1000}' | median) ms"
}

# Peak resident set of a window run of 600 drawn frames of the demo scene (it spins, so
# every frame is drawn; the CJK font is loaded by the first text).
bench_demo_memory() {
  need_display
  echo "== peak resident memory: demo scene, 600 frames in a window"
  LOCKROOM_BENCH_FRAMES=600 /usr/bin/time -v "$BIN" --scene demo_index.json --data-dir "$TMP/mem" \
    >/dev/null 2> "$TMP/mem.err" || true
  local kb
  kb=$(sed -n 's/^\s*Maximum resident set size (kbytes): \([0-9]*\)$/\1/p' "$TMP/mem.err")
  if [ -z "$kb" ]; then echo "bench: no figure:"; cat "$TMP/mem.err"; return 1; fi
  echo "demo-memory $(awk -v k="$kb" 'BEGIN {printf "%.1f", k/1024}')" >> "$FIG"
  echo "  maximum resident set size: $kb kB = $(awk -v k="$kb" 'BEGIN {printf "%.1f", k/1024}') MB (goal <= 150 MB)"
  grep -q 'first frame drawn' "$TMP/mem.err" || echo "  (warning: no frame was drawn)"
}

usage() { echo "usage: scripts/bench.sh [all|idle|start|memory|save|headless|window|frame|demo-start|demo-memory|web]..." >&2; exit 2; }

run_one() {
  case "$1" in
    idle) bench_idle ;;
    start) bench_start index.json ;;
    memory) bench_game_memory ;;
    save) bench_save ;;
    headless) bench_game_headless; bench_headless ;;
    window) bench_window ;;
    frame) bench_frame ;;
    demo-start) bench_start demo_index.json ;;
    demo-memory) bench_demo_memory ;;
    web) scripts/web.sh bench ;;
    all) for w in idle start memory save headless window frame demo-start demo-memory; do run_one "$w"; done ;;
    *) usage ;;
  esac
}

# The ratios of the figures this run measured, last.
ratios() {
  fig() { sed -n "s/^$1 //p" "$FIG" | tail -n1; }
  local m dm s ds f
  m=$(fig memory); dm=$(fig demo-memory); s=$(fig start-index.json); ds=$(fig start-demo_index.json); f=$(fig frame)
  [ -n "$m$s$f" ] || return 0
  echo "== the game over the engine's floor, this run (load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
  if [ -n "$m" ] && [ -n "$dm" ]; then
    awk -v a="$m" -v b="$dm" 'BEGIN {printf "memory over the demo scene: %.1f MB (%.1f MB against %.1f MB; goal <= 40 MB)\n", a-b, a, b}'
  fi
  if [ -n "$s" ] && [ -n "$ds" ]; then
    awk -v a="$s" -v b="$ds" 'BEGIN {printf "start over the demo scene: %.2f times (%.1f ms against %.1f ms; goal <= 1.6)\n", a/b, a, b}'
  fi
  if [ -n "$f" ]; then echo "worst viewpoint frame over a clear-only frame: $f (goal <= 3.0)"; fi
}

[ $# -eq 0 ] && set -- all
for w in "$@"; do run_one "$w"; done
ratios
