#!/usr/bin/env bash
# ThreadSanitizer run of the analysis program: builds `solver` with clang, its OpenMP runtime
# (libomp, whose Archer tool tells the sanitizer about the runtime's own synchronisation) and
# -fsanitize=thread, then runs a shell case, a frame case with a joint, a case with shells and
# frames together and a shell strip whose material points yield, each at 4 threads; then the tests
# of the factorisation's tiled kernels, whose thread team they drive at 2 to 8 threads. Fails on any
# sanitizer report or on a run that does not end normally.
# Usage: scripts/tsan.sh [build-dir]      (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# GCC's OpenMP runtime is not built for the sanitizer: clang and LLVM's libomp instead.
pkgs=(clang libomp-dev)
scripts/install-packages.sh "${pkgs[@]}"

build=${1:-build-tsan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" --target solver parallel_blas_tests >/dev/null

archer=$(find /usr/lib/llvm-*/lib -name libarcher.so 2>/dev/null | head -n 1 || true)
export OMP_NUM_THREADS=4
export OMP_TOOL_LIBRARIES=${archer}
# Reports inside the uninstrumented libraries (the OpenMP runtime, BLAS, the factorisations) are
# left out; every access of the program's own code is checked.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ignore_noninstrumented_modules=1"
cases=(
  "shell-cantilever:tests/regression/cases/shell-cantilever/input"
  "frame-spring:examples/frame-spring"
  "mixed-cantilever:tests/regression/cases/mixed-cantilever/input"
  "yielding-strip:tests/tsan/yielding-strip"
)
failed=0
passed=0
# report NAME STATUS LOG: a run is clean when it ended normally and its log has no sanitizer report.
report() {
  if [ "$2" -ne 0 ] || grep -q "ThreadSanitizer" "$3"; then
    echo "tsan: $1 FAILED (status $2)"
    cat "$3"
    failed=1
  else
    echo "tsan: $1 clean"
    passed=$((passed + 1))
  fi
}
for c in "${cases[@]}"; do
  name=${c%%:*}
  dir="$root/$build/tsan/$name"
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$root/${c#*:}"/*.txt "$dir/"
  status=0
  (cd "$dir" && "$root/$build/driver/solver" >console 2>errors) || status=$?
  report "$name" "$status" "$dir/errors"
done
status=0
"$root/$build/parallel_blas_tests" >"$root/$build/tsan/parallel_blas_tests.log" 2>&1 || status=$?
report parallel_blas_tests "$status" "$root/$build/tsan/parallel_blas_tests.log"
echo "tsan: $passed passed, $((${#cases[@]} + 1 - passed)) failed"
exit $failed
