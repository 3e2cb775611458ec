#!/usr/bin/env bash
# Plays the committed play scripts of tests/data/playthrough/: the new player's tutorial in its
# parts on one fresh game folder, then the stapler throw from a demo folder one floor below the
# olympia goal. In a window on a virtual display (xvfb-run) unless --headless is given; the
# scripts' pictures land in OUT_DIR/docs/screens/. Build first (cmake --build --preset default).
#
#   tools/playthrough.sh [--headless] [BUILD_DIR] [OUT_DIR]     (defaults: build, the source tree)
set -euo pipefail

window=1
if [ "${1:-}" = --headless ]; then
    window=0
    shift
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root}"
out=$(cd "${2:-$root}" && pwd)
game=$build/app/hollowmarch
demo=$build/tools/hollowmarch-demo-folder
scripts=$root/tests/data/playthrough
for exe in "$game" "$demo"; do
    [ -x "$exe" ] || { echo "playthrough: $exe is missing; build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each run ends its log with the frames and game seconds the script took.
run() {
    local data=$1 scale=$2 script=$3
    echo "playthrough: $(basename "$script")"
    if [ "$window" = 1 ]; then
        (cd "$out" && xvfb-run -a -s "-screen 0 640x1024x24" "$game" --data-dir "$data" --time-scale "$scale" \
            --ui-script "$script")
    else
        (cd "$out" && "$game" --headless --data-dir "$data" --time-scale "$scale" --ui-script "$script")
    fi
}

for part in "$scripts"/new-player-*.script; do
    run "$work/new-player" 10 "$part"
done
"$demo" --data-dir "$work/olympia" --floors 19 --floor-limit 20 --staff 40 --money "1 D" --boss-points 500
run "$work/olympia" 4 "$scripts/minigame-stapler.script"
