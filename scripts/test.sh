#!/usr/bin/env bash
# Installs what is missing, builds with array bounds checks on, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build-test -DBOUNDS_CHECK=ON
ctest --test-dir build-test --output-on-failure -j"$(nproc)"
