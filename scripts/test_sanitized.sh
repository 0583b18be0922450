#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-asan/. Any report fails the test it comes from. Leaks of the system's GL and
# audio drivers are suppressed by tests/fuzz/lsan.supp; nothing of ours is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$san" -DCMAKE_C_FLAGS="$san" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" >/dev/null
# The build runs the content generators: their leaks at exit are no test's concern.
ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j"${BUILD_JOBS:-$(nproc)}" >/dev/null
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
# The software GL driver is unloaded when a test closes its window, and what it held
# would then be reported as leaks of an unnamed module that no suppression can match:
# preloaded, it stays loaded to the end and what it holds is still reachable.
dri="/usr/lib/$(gcc -print-multiarch)/dri/swrast_dri.so"
if [ -f "$dri" ]; then
  export LD_PRELOAD="$dri"
  ASAN_OPTIONS+=":verify_asan_link_order=0"
fi
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure -j"${TEST_JOBS:-$(nproc)}" --timeout 900 "$@"
