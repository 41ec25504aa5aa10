#!/usr/bin/env bash
# Builds the optimised preset and runs the benchmarks of the model image on
# generated models of 250 to 300 MB: SP3X and P3DM, each with a few paths in
# runs and with 2,000 paths in turn. The last lines are one table, in
# Markdown as the README shows it, of every figure against the floor (the
# model read into a new buffer) or the file size measured in the same run,
# and against its target.
# Usage: scripts/bench.sh [benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh @native

cmake --preset linux > /dev/null
cmake --build --preset linux --target veltrane_bench
# Repetitions of every benchmark interleave at random, so that a drift of the
# machine's speed during the run touches each figure and its floor alike.
build/linux/bench/veltrane_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true "$@"
