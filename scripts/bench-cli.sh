#!/usr/bin/env bash
# Times veltrane-cli over a generated addon of 10,000 models (about 1 GB),
# 10,000 materials and a config per hundred models, with a warm page cache,
# side by side with the floor each figure has in the same run, and prints one
# table of ratios: list and replace --dry-run against reading the same files
# (cat of all of them to /dev/null), check against list, and the commands
# that write every file durably (replace --in-place, move) against a copy of
# the folder flushed to the disk once, the least any durable rewrite of those
# bytes costs, and against that copy plus the removal of a copy, which frees
# as many old files as a rewrite in place. Each timing is the best of RUNS runs.
# On ext4 without a journal, a new file takes no inode freed in the last
# minute, a safety check of that mode: a rewrite of thousands of files then
# costs more the sooner it follows another. REST=SECONDS waits that long
# before each run of the commands that rewrite files and of the copy, so
# that each is timed as a user's first run (REST=61 for that file system).
# Usage: scripts/bench-cli.sh [COUNT]   (RUNS=5, REST=0, TMPDIR=/tmp by default)
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-10000}
runs=${RUNS:-5}
rest=${REST:-0}
build=build/linux

scripts/ensure-packages.sh @native
cmake --preset linux >/dev/null
cmake --build --preset linux --target veltrane-cli make_bench_addon >/dev/null
cli=$build/cli/veltrane-cli

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
needed=$((count * 100 * 1024 + (512 << 20)))
available=$(df --output=avail -B1 "$work" | tail -n 1)
if [ "$available" -lt "$needed" ]; then
  echo "bench-cli: $work has $((available >> 20)) MiB free, $((needed >> 20)) MiB needed" >&2
  exit 1
fi

echo "generating $count models and $count materials in $work"
$build/cli/tests/make_bench_addon "$work/addon" "$count"
echo "$(du -sh "$work/addon" | cut -f1) in $(find "$work/addon" -name '*.p3d' | wc -l) models," \
  "$(find "$work/addon" -name '*.rvmat' | wc -l) materials and $(find "$work/addon" -name 'config.cpp' | wc -l) configs"

# What rewriting every model durably costs the disk at least: a copy of the
# folder, flushed to the device once at the end.
copy_all() { cp -r "$work/addon" "$work/copy"; sync; }
# What a rewrite in place pays besides: the old files freed, here those of a
# copy of the folder. A file system that discards freed blocks at once
# (mounted with discard, and without a journal that would defer it) makes
# this as slow as the copy itself.
remove_copy() { rm -rf "$work/copy"; sync; }
make_copy() { remove_copy; copy_all; }
read_all() { find "$work/addon" \( -name '*.p3d' -o -name '*.rvmat' \) -print0 | xargs -0 cat >/dev/null; }
list_all() { "$cli" list "$work/addon" >/dev/null; }
# Half the textures are missing: check fails, as it should, and counts the
# base game's textures in a line on stderr.
check_all() { "$cli" check "$work/addon" >/dev/null 2>&1 || true; }
dry_run_all() { "$cli" replace --quiet --dry-run --from 'data\' --to 'myaddon\data\' --in-place "$work/addon" >/dev/null; }
# Alternating source and target, so that every run changes every file: the
# paths lie under data\ or under myaddon\data\, as the file "moved" tells.
replace_all() {
  if [ -e "$work/moved" ]; then
    "$cli" replace --quiet --from 'myaddon\data\' --to 'data\' --in-place "$work/addon" && rm "$work/moved"
  else
    "$cli" replace --quiet --from 'data\' --to 'myaddon\data\' --in-place "$work/addon" && touch "$work/moved"
  fi
}
move_all() {
  if [ -e "$work/moved" ]; then
    "$cli" move 'myaddon\data' data "$work/addon" 2>/dev/null && rm "$work/moved"
  else
    "$cli" move data 'myaddon\data' "$work/addon" 2>/dev/null && touch "$work/moved"
  fi
}

now() { date +%s.%N; }
# The best wall time of $runs runs of a function, in seconds. Each run starts
# with nothing left to write back, so that no run pays for an earlier one's
# writes (or for generating the models), and after REST seconds when a
# second argument says that it rewrites files; a third names a function that
# prepares each run untimed.
best_of() {
  local best="" start end
  for _ in $(seq "$runs"); do
    [ -z "${3:-}" ] || "$3"
    sync
    [ -z "${2:-}" ] || sleep "$rest"
    start=$(now)
    "$1"
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

read_all  # warm the page cache
cat_time=$(best_of read_all)
list_time=$(best_of list_all)
check_time=$(best_of check_all)
dry_run_time=$(best_of dry_run_all)
replace_time=$(best_of replace_all rewrites)
[ ! -e "$work/moved" ] || replace_all  # back under data\, where move expects them
move_time=$(best_of move_all rewrites)
copy_time=$(best_of copy_all rewrites remove_copy)
remove_time=$(best_of remove_copy rewrites make_copy)
copy_and_remove_time=$(awk -v c="$copy_time" -v r="$remove_time" 'BEGIN { print c + r }')

# row FIGURE SECONDS FLOOR FLOOR_SECONDS TARGET
row() { awk -v n="$1" -v t="$2" -v f="$3" -v fs="$4" -v target="$5" \
  'BEGIN { if (f == "") printf "| %-28s | %7.3f | %-13s | %5s | %6s |\n", n, t, "", "", "";
           else printf "| %-28s | %7.3f | %-13s | %5.2f | %6s |\n", n, t, f, t / fs, target == "" ? "" : "<= " target }'; }
echo
echo "$(nproc) cores, $(date +%F), best of $runs runs, $count models and $count materials, ${rest} s of rest before each rewrite:"
echo "| figure                       | seconds | floor         | ratio | target |"
echo "|------------------------------|---------|---------------|-------|--------|"
row "cat of every file" "$cat_time" "" "" ""
row "copy of the folder and sync" "$copy_time" "cat" "$cat_time" ""
row "removal of a copy" "$remove_time" "copy and sync" "$copy_time" ""
row "list" "$list_time" "cat" "$cat_time" 1.5
row "check" "$check_time" "list" "$list_time" 2
row "replace --dry-run" "$dry_run_time" "cat" "$cat_time" ""
row "replace --in-place" "$replace_time" "copy and sync" "$copy_time" 1.2
row "replace --in-place" "$replace_time" "copy, removal" "$copy_and_remove_time" ""
row "move" "$move_time" "copy and sync" "$copy_time" 1.5
row "move" "$move_time" "copy, removal" "$copy_and_remove_time" ""
