#!/usr/bin/env bash
# How much of a core the game uses while it sits in a window untouched: starts it on a virtual
# display (Xvfb) with a game folder holding a tall tower (40 floors, 120 staff, a lift, unless
# FLOORS and STAFF say otherwise; written by hollowmarch-demo-folder, a fresh game folder when that
# is not built), lets start-up finish, then
# reads the process's CPU time from /proc over a stretch of seconds. Prints the share of one core;
# exits 1 when it is above the limit (a fifth of a core unless told).
#
# With RUNS above 1 it measures that many fresh starts and judges their median (a shared machine
# is noisy); it prints each run, the best and the median. Pin it to a core for steadier figures
# (taskset -c N tools/idle_cpu.sh ...).
#
#   [FLOORS=80 STAFF=240] tools/idle_cpu.sh [BUILD_DIR] [SECONDS] [LIMIT] [RUNS]
#                                                   (defaults: build, 10, 0.2, 1; 40 floors, 120 staff)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
limit=${3:-0.2}
runs=${4:-1}
floors=${FLOORS:-40}
staff=${STAFF:-$((floors * 3))}

if [ "$runs" -gt 1 ]; then
    shares=()
    for _ in $(seq "$runs"); do
        line=$("$0" "$build" "$seconds" "$limit" 1) || true
        echo "$line"
        share=$(echo "$line" | awk '/^idle window:/ { print $3 }')
        [ -n "$share" ] || { echo "idle_cpu: a run gave no figure" >&2; exit 1; }
        shares+=("$share")
    done
    printf '%s\n' "${shares[@]}" | sort -g | awk -v l="$limit" '
        { v[NR] = $1 }
        END {
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "idle window over %d runs: best %.3f, median %.3f of a core (limit %s)\n", NR, v[1], m, l
            exit !(m <= l)
        }'
    exit
fi
game=$build/app/hollowmarch
[ -x "$game" ] || { echo "idle_cpu: $game is missing; build first" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "idle_cpu: Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null && wait "$xvfb_pid" 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: the server writes the number it took.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(head -n1 "$work/display")
[ -n "$display" ] || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }

# The tall tower, its player not away. What the launch opens over it (a running event's overview,
# a message) is put away by the back key as a player would, then nothing touches the game.
demo=$build/tools/hollowmarch-demo-folder
script=()
if [ -x "$demo" ]; then
    "$demo" --data-dir "$work/game" --floors "$floors" --staff "$staff" --transport lift --away-hours 0 > "$work/demo.log" 2>&1 ||
        { echo "idle_cpu: the demo folder failed" >&2; tail -3 "$work/demo.log" >&2; exit 1; }
    cat > "$work/idle.script" <<EOF
wait-for UIMainTopNew
wait 4s
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 100000s
EOF
    script=(--ui-script "$work/idle.script")
fi
DISPLAY=:$display "$game" --data-dir "$work/game" "${script[@]}" > "$work/game.log" 2>&1 &
game_pid=$!
# Start-up (at least 3 s of loading screen), the launch's popups put away, then the idle tower.
for _ in $(seq 300); do grep -q "Finished Loading" "$work/game/hollowmarch.log" 2> /dev/null && break; sleep 0.1; done
sleep 8

ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
sleep "$seconds"
after=$(ticks)
end=$(date +%s.%N)
share=$(awk -v t="$((after - before))" -v hz="$hz" -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", t / hz / (b - a) }')
echo "idle window: $share of a core over ${seconds} s (limit $limit)"
awk -v s="$share" -v l="$limit" 'BEGIN { exit !(s <= l) }'
