#!/usr/bin/env bash
# Installs what is missing, builds with array bounds checks on, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-test -DBOUNDS_CHECK=ON
# One test at a time per core this process may use (as the build), or CTEST_PARALLEL_LEVEL at once.
ctest --test-dir build-test --output-on-failure -j"${CTEST_PARALLEL_LEVEL:-$(nproc)}"
