#!/usr/bin/env bash
# Builds the programs and runs the solver on a bundled example.
# Usage: scripts/run-example.sh [example-name]
#   no name: the cantilever strip rolled up into a full circle by an end moment (a geometrically
#            nonlinear analysis in 40 load stages), compared with the exact circular arc and plotted;
#   a name:  a copy of the folder examples/<name> is run as it stands.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# The analysis program, the verification program that drives the roll-up and the two generators
# (small; examples/generators runs them from build/tools) are built; the tests and benchmarks are
# not needed here.
scripts/setup.sh build --target=solver --target=verify --target=modelgen --target=sectionprep
# The picture of the last ParaView file of a run folder: the deformed structure coloured by the
# length of its displacement, drawn without a display (scripts/render_picture.py: VTK's reader,
# gnuplot's pngcairo).
picture() {
  local dir=$1 last
  last=$(ls "$dir"/results/step_*.vtu 2>/dev/null | tail -n 1)
  [ -n "$last" ] || return 0
  if /usr/bin/python3 "$root/scripts/render_picture.py" "$last" "$dir/deformed.png"; then
    echo "picture of the deformed structure at its last output step: $dir/deformed.png"
  fi
}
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
  echo "ParaView files: $work/end-moment/results.pvd"
  picture "$work/end-moment"
  exit 0
fi
if [ ! -d "examples/$name" ]; then
  echo "run-example.sh: no example named '$name' (examples: end-moment $(ls examples | tr '\n' ' '))" >&2
  exit 2
fi
cp -r "examples/$name/." "$work/"
cd "$work"
status=0
"$root/build/driver/solver" || status=$?
echo
if [ "$status" -eq 3 ]; then
  # Every file is written, but some steps ended at the iteration limit (their lines are in saida).
  echo "example '$name' ran to its end with steps that did not meet the tolerance (see saida)"
elif [ "$status" -ne 0 ]; then
  echo "example '$name' stopped with status $status (the message is above and at the end of saida)" >&2
  exit "$status"
fi
echo "results of example '$name' are in $work (log: saida; ParaView files: results.pvd)"
picture "$work"
