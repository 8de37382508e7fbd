#!/usr/bin/env bash
# Builds the programs and runs the solver on a bundled example.
# Usage: scripts/run-example.sh [example-name]
#   no name: the cantilever strip rolled up into a full circle by an end moment (a geometrically
#            nonlinear analysis in 40 load stages), compared with the exact circular arc and plotted;
#   a name:  a copy of the folder examples/<name> is run as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh build
name=${1:-end-moment}
work=$root/run/$name
rm -rf "$work"
mkdir -p "$work"
if [ "$name" = end-moment ]; then
  # The verification program writes the roll-up's input files, runs `solver` on them and plots
  # the tip displacement against the moment over the exact solution.
  "$root/build/verification/verify" --solver "$root/build/driver/solver" --out "$work" end-moment
  echo
  echo "results of the end-moment roll-up are in $work/end-moment (log: saida; displacements: desnov.txt)"
  echo "plot of the tip displacement against the moment: $work/end-moment.png; report: $work/report.md"
  exit 0
fi
if [ ! -d "examples/$name" ]; then
  echo "run-example.sh: no example named '$name' (examples: end-moment $(ls examples | tr '\n' ' '))" >&2
  exit 2
fi
cp -r "examples/$name/." "$work/"
cd "$work"
"$root/build/driver/solver"
echo
echo "results of example '$name' are in $work (log: saida)"
