#!/usr/bin/env bash
# ThreadSanitizer run of the analysis program: builds `solver` with clang, its OpenMP runtime
# (libomp, whose Archer tool tells the sanitizer about the runtime's own synchronisation) and
# -fsanitize=thread, then runs at 4 threads cases of 48 elements or more of each kind (shells,
# frames, frames with joints, shells and frames together, shells and frames under inertia against
# the impact cube) and a shell strip whose material points yield, so that every thread computes
# several chunks of 4 elements of each path side by side; then the tests of the factorisation's
# tiled kernels, whose thread team they drive at 2 to 8 threads. Fails on any sanitizer report or
# on a run that does not end normally. Last its self-check: the analysis program built again with
# one unsynchronised shared write in the element routine of each family (TSAN_PLANTED_RACE=shell,
# frame, joint) must be reported on the case of that family; a planted write that passes fails the
# job. The build is left without a planted write.
# Usage: scripts/tsan.sh [build-dir]      (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# GCC's OpenMP runtime is not built for the sanitizer: clang and LLVM's libomp instead.
pkgs=(clang libomp-dev)
scripts/install-packages.sh "${pkgs[@]}"

build=${1:-build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTSAN_PLANTED_RACE= \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" --target solver parallel_blas_tests >/dev/null

archer=$(find /usr/lib/llvm-*/lib -name libarcher.so 2>/dev/null | head -n 1 || true)
export OMP_NUM_THREADS=4
export OMP_TOOL_LIBRARIES=${archer}
# Reports inside the uninstrumented libraries (the OpenMP runtime, BLAS, the factorisations) are
# left out; every access of the program's own code is checked.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ignore_noninstrumented_modules=1"
cases=(
  "shell-box:tests/tsan/shell-box"
  "frame-columns:tests/tsan/frame-columns"
  "frame-joints:tests/tsan/frame-joints"
  "mixed-box:tests/tsan/mixed-box"
  "impact-box:tests/tsan/impact-box"
  "yielding-strip:tests/tsan/yielding-strip"
)
# The self-check: family, then the case its planted write runs on.
planted=(
  "shell:tests/tsan/shell-box"
  "frame:tests/tsan/frame-columns"
  "joint:tests/tsan/frame-joints"
)
failed=0
passed=0
# report NAME STATUS LOG: a run is clean when it ended normally (status 0, or 3: a step stopped at
# the iteration limit, as the yielding strip's do) and its log has no sanitizer report.
report() {
  if { [ "$2" -ne 0 ] && [ "$2" -ne 3 ]; } || grep -q "ThreadSanitizer" "$3"; then
    echo "tsan: $1 FAILED (status $2)"
    cat "$3"
    failed=1
  else
    echo "tsan: $1 clean"
    passed=$((passed + 1))
  fi
}
# run NAME FOLDER: the analysis of the case FOLDER in a fresh copy; sets status and log.
run() {
  local dir="$root/$build/tsan/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$root/$2"/*.txt "$dir/"
  status=0
  (cd "$dir" && "$root/$build/driver/solver" >console 2>errors) || status=$?
  log="$dir/errors"
}
for c in "${cases[@]}"; do
  run "${c%%:*}" "${c#*:}"
  report "${c%%:*}" "$status" "$log"
done
status=0
"$root/$build/parallel_blas_tests" >"$root/$build/tsan/parallel_blas_tests.log" 2>&1 || status=$?
report parallel_blas_tests "$status" "$root/$build/tsan/parallel_blas_tests.log"
# The self-check: each planted write reported by the sanitizer (its exit code 66).
for p in "${planted[@]}"; do
  family=${p%%:*}
  cmake -S . -B "$build" -DTSAN_PLANTED_RACE="$family" >/dev/null
  cmake --build "$build" -j"$(nproc)" --target solver >/dev/null
  run "planted-$family" "${p#*:}"
  if [ "$status" -eq 66 ] && grep -q "ThreadSanitizer: data race" "$log"; then
    echo "tsan: planted $family write reported"
    passed=$((passed + 1))
  else
    echo "tsan: planted $family write NOT reported (status $status)"
    failed=1
  fi
done
cmake -S . -B "$build" -DTSAN_PLANTED_RACE= >/dev/null
cmake --build "$build" -j"$(nproc)" --target solver >/dev/null
echo "tsan: $passed passed, $((${#cases[@]} + 1 + ${#planted[@]} - passed)) failed"
exit $failed
