#!/usr/bin/env bash
# Builds the programs and runs the solver on a bundled example in a scratch copy of its folder.
# Usage: scripts/run-example.sh [example-name]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh build
name=${1:-shell-plate}
work=$root/run/$name
rm -rf "$work"
mkdir -p "$work"
cp -r "examples/$name/." "$work/"
cd "$work"
"$root/build/driver/solver"
echo
echo "results of example '$name' are in $work (log: saida)"
