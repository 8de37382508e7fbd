#!/usr/bin/env bash
# Runs a command beside busy processes, each spinning on one core as `yes > /dev/null` does, and
# stops them when the command ends (or after the time bound, should this script be killed first).
# Usage: bench/beside_busy.sh [-n processes] [-s seconds] command [arguments...]
#   defaults: 8 processes, 900 s at most; e.g. bench/beside_busy.sh build/bench/newton_bench 40 -t 1,8 -i 4
set -euo pipefail
count=8
bound=900
while [ $# -gt 0 ]; do
  case "$1" in
    -n) count=$2; shift 2 ;;
    -s) bound=$2; shift 2 ;;
    *) break ;;
  esac
done
pids=()
stop() { kill "${pids[@]}" 2>/dev/null || true; wait "${pids[@]}" 2>/dev/null || true; }
trap stop EXIT
for ((i = 0; i < count; i++)); do
  timeout "$bound" yes >/dev/null &
  pids+=($!)
done
echo "beside $count busy processes"
"$@"
