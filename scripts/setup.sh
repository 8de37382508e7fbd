#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, makes sure the sparse
# solvers load an optimised BLAS, then configures and builds.
# Usage: scripts/setup.sh [build-dir] [--target=NAME ...] [extra cmake arguments...]
#   e.g. scripts/setup.sh build-portable -DNATIVE_ARCH=OFF   (binaries for other machines)
#   --target=NAME builds only that program (and what it needs); without one, everything is built,
#   the test and benchmark programs included.
set -euo pipefail
cd "$(dirname "$0")/.."
# libsuitesparse-dev: CHOLMOD headers and library (supernodal Cholesky); Debian ships CHOLMOD's
# header only in this package. libspectra-dev: the Lanczos eigensolver of the eigen-analyses
# (header-only, brings libeigen3-dev). gnuplot-nox draws the plots of the verification report.
# libopenblas0-pthread: the OpenBLAS built with POSIX threads, the BLAS the program is measured with
# (see below). python3-vtk9: VTK's own reader of the ParaView result files, for their tests and for
# the pictures of scripts/render_picture.py (which gnuplot-nox draws). calculix-ccx: CalculiX, the
# reference of the verification cases plastic-strip-ccx and plastic-cantilever-ccx (they run it).
pkgs=(g++ cmake make libgtest-dev libmumps-seq-5.5 libmumps-headers-dev libsuitesparse-dev libopenblas0-pthread
  libspectra-dev gnuplot-nox python3-vtk9 calculix-ccx)
scripts/install-packages.sh "${pkgs[@]}"

# MUMPS and CHOLMOD load BLAS and LAPACK through libblas.so.3 and liblapack.so.3, which the
# alternatives system points at one implementation. Both are pinned to the OpenBLAS built with
# POSIX threads, the build the figures of bench/ are measured with: the program holds it at one
# thread of its own and calls it from the Cholesky factorisation's threads at once, which this
# build allows (driver/parallel_blas.hpp). The reference BLAS is four to ten times slower. Where
# another BLAS is selected by hand the program still runs, with the same results: the serial
# OpenBLAS (which cannot be called from several threads at once) and any other BLAS factorise on
# one thread, and the OpenMP build too.
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
for lib in libblas.so.3 liblapack.so.3; do
  name="$lib-$multiarch"
  current=$(update-alternatives --query "$name" 2>/dev/null | awk '/^Value:/ {print $2}')
  choice=$(update-alternatives --list "$name" 2>/dev/null | grep openblas-pthread | head -n 1 || true)
  if [ -z "$choice" ]; then
    echo "warning: no alternative of the POSIX-threads OpenBLAS for $lib; the sparse solvers run on ${current:-an unknown BLAS}" >&2
  elif [ "$current" != "$choice" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      update-alternatives --set "$name" "$choice"
    else
      echo "warning: $lib is ${current:-unset}; run as root to switch it to $choice" >&2
    fi
  fi
done

build=${1:-build}
shift || true
targets=()
cmake_args=()
for a in "$@"; do
  case "$a" in
    --target=*) targets+=(--target "${a#--target=}") ;;
    *) cmake_args+=("$a") ;;
  esac
done
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "${cmake_args[@]}" >/dev/null
# One compiler job per core this process may use (nproc counts the cores of its affinity mask, so
# `taskset -c 0,1` gives 2), or CMAKE_BUILD_PARALLEL_LEVEL jobs when that is set.
cmake --build "$build" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" "${targets[@]}"
