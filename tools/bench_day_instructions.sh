#!/usr/bin/env bash
# The instructions a frame of the day benchmark, counted under callgrind: the steady figure on a
# machine without a hardware instruction counter (most virtual machines), and one that does not
# move with the neighbours' load. Only the measured frames are counted (the benchmark's
# RunMeasuredFrames), not the tower's set-up. Prints one line a tower height:
#
#   floors 25: 41130 instructions a frame (43200 frames)
#
# FRAMES counts a part of the day instead of the whole (43,200 frames); the first frames of a
# day cost somewhat more than its average, so compare runs of the same length.
#
#   tools/bench_day_instructions.sh [BUILD_DIR] [FLOORS...]     (defaults: build, 25 50 100 200)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
floors=("$@")
[ ${#floors[@]} -gt 0 ] || floors=(25 50 100 200)
bench="$build/bench/bench_sim_day"
[ -x "$bench" ] || { echo "bench_day_instructions: $bench is not built" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "bench_day_instructions: valgrind is not installed" >&2; exit 1; }

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for f in "${floors[@]}"; do
    env ${FRAMES:+HOLLOWMARCH_BENCH_FRAMES=$FRAMES} valgrind --tool=callgrind --collect-atstart=no \
        --toggle-collect='*RunMeasuredFrames*' --callgrind-out-file="$out/cg.$f" \
        "$bench" --benchmark_filter="BM_TowerGameDay/$f/" >"$out/log.$f" 2>&1 ||
        { cat "$out/log.$f" >&2; exit 1; }
    total=$(awk '/^summary:/ { print $2 }' "$out/cg.$f")
    frames=$(grep -o 'frames=[0-9.k]*' "$out/log.$f" | head -1 | cut -d= -f2)
    # Google Benchmark prints 43200 as 43.2k.
    frames=$(awk -v f="$frames" 'BEGIN { if (f ~ /k$/) { sub(/k$/, "", f); f *= 1000 } printf "%d", f }')
    [ -n "$total" ] && [ "$frames" -gt 0 ] || { cat "$out/log.$f" >&2; exit 1; }
    awk -v f="$f" -v t="$total" -v n="$frames" \
        'BEGIN { printf "floors %s: %d instructions a frame (%d frames)\n", f, t / n + 0.5, n }'
done
