#!/usr/bin/env bash
# Fuzzing and the kill test.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]  runs each fuzz target for SECONDS (default 600)
#                                          under libFuzzer with ASan and UBSan; JOBS=N runs
#                                          N targets at a time (default 2)
#   scripts/fuzz.sh kill [N]               SIGKILLs the game N times while it saves (default 1000)
#
# Targets: save scene scene_index hints links set font png wav ogg (all by default). The fuzz build lives in
# build-fuzz/ (clang); what a run finds is kept in build-fuzz/fuzz/<target>/ and each
# target's figures (runs, crashes, seconds) go to build-fuzz/fuzz/summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
ALL=(save scene scene_index hints links set font png wav ogg)

if [ "${1:-}" = "kill" ]; then
  runs="${2:-1000}"
  scripts/build.sh
  exec build/tests/fuzz/kill_saves build/lockroom "$runs"
fi

seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${ALL[@]}")
jobs="${JOBS:-2}"

scripts/deps.sh fuzz
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLOCKROOM_LIBFUZZER=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $san" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" >/dev/null
cmake --build build-fuzz -j"${BUILD_JOBS:-8}" --target "${targets[@]/#/fuzz_}" >/dev/null

out=build-fuzz/fuzz
mkdir -p "$out"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local t="$1" dir="$out/$1"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local start end status=0
  start=$(date +%s)
  # Seeds: the committed finds and, for the font and media readers, those the build made.
  local seeds=()
  for d in "tests/fuzz/corpus/$t" "build-fuzz/fuzz-seeds/$t"; do [ -d "$d" ] && seeds+=("$d"); done
  build-fuzz/tests/fuzz/fuzz_"$t" "$dir/corpus" "${seeds[@]}" -max_total_time="$seconds" \
    -print_final_stats=1 -close_fd_mask=3 -artifact_prefix="$dir/artifacts/" >"$dir/log.txt" 2>&1 || status=$?
  end=$(date +%s)
  local execs crashes
  execs=$(sed -n 's/^stat::number_\(of_\)\?executed_units: *//p' "$dir/log.txt" | tail -1)
  crashes=$(find "$dir/artifacts" -type f | wc -l)
  printf '%s runs=%s crashes=%s seconds=%s exit=%s\n' "$t" "${execs:-0}" "$crashes" "$((end - start))" "$status" \
    | tee -a "$out/summary.txt"
}

: >"$out/summary.txt"
running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
! grep -q 'crashes=[1-9]\|exit=[1-9]' "$out/summary.txt"
