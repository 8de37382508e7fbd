#!/usr/bin/env bash
# Builds the programs (installing what is missing, gnuplot included) and runs the verification
# suite: published nonlinear benchmarks run through `solver`, a table of computed against reference
# values on the console, and a report with one plot per case.
# Usage: scripts/verify.sh [--quick] [case ...]     (results in run/verification/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh build --target=solver --target=verify
out=$root/run/verification
mkdir -p "$out"
"$root/build/verification/verify" --solver "$root/build/driver/solver" --out "$out" "$@"
