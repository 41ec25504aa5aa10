#!/usr/bin/env bash
# Builds the fuzz preset (clang, ASan and UBSan) and runs each fuzz target,
# the model image's and the config files', for SECONDS (default 60) over a
# copy of its seed corpus, so that the committed seeds stay as they are.
# Fails on any finding; the input that caused it is left in
# build/fuzz/run/TARGET/findings/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

scripts/ensure-packages.sh @clang
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz --target veltrane_model_fuzzer veltrane_config_fuzzer

# run_target NAME CORPUS DICTIONARY
run_target() {
    local work="build/fuzz/run/$1"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    cp "$2"/* "$work/corpus/"
    "build/fuzz/fuzz/$1" \
      -max_total_time="$seconds" -timeout=10 -dict="$3" -print_final_stats=1 \
      -artifact_prefix="$work/findings/" "$work/corpus"
}
run_target veltrane_model_fuzzer fuzz/corpus fuzz/model.dict
run_target veltrane_config_fuzzer fuzz/config_corpus fuzz/config.dict
