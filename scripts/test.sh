#!/usr/bin/env bash
# Checks that the rooms' includes point the right way, builds Veltrane and
# runs every test: the native suite, the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzz target for 60 s,
# the Windows builds with their tests under Wine, and the release packages.
# Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh @native @clang

run_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  ctest --preset "$1"
}

echo "== the rooms' includes"
scripts/check-rooms.sh
echo "== native build and tests"
run_preset linux
echo "== native tests under ASan and UBSan"
run_preset linux-sanitize
echo "== fuzzing the model walk for 60 s"
scripts/fuzz.sh 60
echo "== Windows builds and their tests under Wine"
scripts/test-windows.sh
echo "== the Windows zip and the Debian package"
scripts/package.sh
scripts/check-packages.sh
echo "== all tests passed"
