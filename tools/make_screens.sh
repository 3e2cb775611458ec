#!/usr/bin/env bash
# Takes the pictures of docs/screens from the game's own start: the built executable, headless,
# on fresh game folders, each run ending with --screenshot. Usage:
#   tools/make_screens.sh [path/to/hollowmarch]     (default: build/app/hollowmarch)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/app/hollowmarch}"
out="$root/docs/screens"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$game" ] || { echo "no game at $game (build it first)" >&2; exit 1; }
mkdir -p "$out"

# shoot FOLDER PICTURE ARGS...: one run of the game on the folder, its last frame as the picture.
shoot() {
    local folder="$work/$1" picture="$out/$2"
    shift 2
    if ! "$game" --headless --data-dir "$folder" --screenshot "$picture" "$@" >"$work/run.txt" 2>&1; then
        cat "$work/run.txt" >&2
        exit 1
    fi
    echo "$picture"
}

# A first start, while the loading screen shows.
shoot first loading-screen.png --frames 20
# A new player's tower in the first morning: the staff have come in from the street and work.
shoot player tower-new-player.png --frames 900 --time-scale 20
# The same game about three game days on, after a relaunch.
shoot player tower-third-day.png --frames 6300 --time-scale 20

# Closed an hour ago: the relaunch restores the tower and offers the time away.
python3 - "$work/player/game.dat" <<'PY'
import datetime, json, re, sys
path = sys.argv[1]
save = json.load(open(path))
record = json.loads(save["Blobs"]["UserData"])
text = re.sub(r"(\.\d{6})\d+", r"\1", record["UserData"]["LastTime"])
last = datetime.datetime.fromisoformat(text) - datetime.timedelta(hours=1)
record["UserData"]["LastTime"] = last.isoformat()
save["Blobs"]["UserData"] = json.dumps(record)
json.dump(save, open(path, "w"))
PY
shoot player tower-back-after-an-hour.png --frames 240
