#!/bin/sh
# Runs COMMAND, a Windows test program under Wine, with every file that it
# and the programs it starts write limited to LIMIT bytes (RLIMIT_FSIZE,
# SIGXFSZ ignored, so that a write beyond it fails as on a full disk). The
# program cannot write models larger than that itself: COUNT copies of MODEL
# are put in a folder first, named by VELTRANE_TEST_LARGE_MODELS.
# Usage: under_file_size_limit.sh LIMIT MODEL COUNT COMMAND [ARGUMENT...]
set -eu
limit=$1 model=$2 count=$3
shift 3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for index in $(seq 10 $((count + 9))); do
    cp "$model" "$folder/model$index.p3d"
done
export VELTRANE_TEST_LARGE_MODELS="$folder"
trap '' XFSZ
prlimit --fsize="$limit" "$@"
