#!/usr/bin/env bash
# Runs the built game on a table of damaged saves and checks that it starts, or stops with a clear
# message, and that nothing the player had is lost: a save it cannot use as it is stays beside the
# new one byte for byte, a value that does not read costs that value only, a save the game may not
# open is left as it is, and a save that cannot be written at quit says so.
#
#   tests/damaged_saves.sh GAME_BINARY ASSETS_DIR
#
# The file modes of the no-permission case do not bind root; as root that case runs the game as
# the user "nobody" (setpriv), on a game folder that user owns, and is skipped when that cannot be
# done.
set -uo pipefail

game=$(realpath "${1:?the game binary}")
assets=$(realpath "${2:?the assets folder}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
failures=0

# The shipped assets with the servers on a port that refuses at once.
mkdir "$work/assets"
ln -s "$assets/LanguageData" "$work/assets/LanguageData"
ln -s "$assets/Configs" "$work/assets/Configs"
sed -E 's#https?://[a-z.-]*hollowmarch\.example/?#https://127.0.0.1:9/#g' "$assets/settings.json" >"$work/assets/settings.json"
export HOLLOWMARCH_ASSETS="$work/assets" HOLLOWMARCH_QUIET=1
unset HOLLOWMARCH_DATA_DIR
highest=$(grep -o '"MaxLevelMoon": *[0-9]*' "$assets/Configs/GeneralFactory.json" | grep -o '[0-9]*$')

fail() {
    echo "FAIL $case: $*"
    [ -f "$dir/hollowmarch.log" ] && grep -E "Save value|kept|held|save|Start-up" "$dir/hollowmarch.log" | head -5 | sed 's/^/    /'
    failures=$((failures + 1))
}

# run DIR [FRAMES] [COMMAND PREFIX...]: the game headless on the folder; sets rc and err.
run() {
    local folder=$1 frames=${2:-240}
    shift 2 || shift $#
    timeout 60 "$@" "$game" --headless --data-dir "$folder" --frames "$frames" >"$folder.out" 2>"$folder.err"
    rc=$?
    err=$(cat "$folder.err")
}

# The JSON text of a local file (gzip as the game writes it, or plain).
text() { gzip -dc "$1" 2>/dev/null || cat "$1"; }
# Floors and staff of the save record in a game.dat (the record is a JSON text inside the file).
floors() { text "$1" | grep -o '\\"OfficeType\\"' | wc -l; }
staff() { text "$1" | grep -o '\\"Employees\\":\[[0-9,]*\]' | grep -o '[1-9][0-9]*' | wc -l; }

# The game's secret key, mixed into the save's hash.
secret=$(grep -o '"secretKey": *"[^"]*"' "$assets/settings.json" | sed -E 's/.*"([^"]*)"$/\1/')
# rehash DIR: the hash of the folder's game.dat into its player file and preferences, as a save of
# the game writes it, so that a record changed here is still the game's own.
rehash() {
    local blobs old new
    blobs=$(text "$1/game.dat" | sed -E 's/^\{"Blobs":(.*),"LastSave":.*$/\1/')
    new=$(printf '%s%s' "$blobs" "$(printf '%s' "$secret" | rev)" | sha1sum | cut -c1-40 | tr a-f A-F |
        sed -E 's/(..)/\1-/g; s/-$//')
    old=$(text "$1/playerdata.dat" | grep -o '"SaveHash":"[^"]*"' | cut -d'"' -f4)
    text "$1/playerdata.dat" | sed "s/$old/$new/" | gzip -n >"$1/playerdata.new" && cat "$1/playerdata.new" >"$1/playerdata.dat"
    rm -f "$1/playerdata.new"
    sed -i "s/$old/$new/" "$1/prefs.json"
}
# edit FILE SED-ARGUMENTS...: a change of the text inside a game.dat, which keeps its hash.
edit() {
    local file=$1
    shift
    text "$file" | sed -E "$@" | gzip -n >"$file.new" && mv "$file.new" "$file"
    rehash "$(dirname "$file")"
}

# The player's tower as the game saves it after a first launch, in a folder where a killed run
# left the temporary file of a save behind.
base="$work/base"
mkdir "$base"
echo "half a save" >"$base/.game.dat.tmp-999999-0"
run "$base"
if [ "$rc" -ne 0 ] || [ ! -f "$base/game.dat" ]; then
    echo "FAIL: a first launch wrote no save (status $rc): $err"
    exit 1
fi
case=stale-temporary-file
[ ! -e "$base/.game.dat.tmp-999999-0" ] || fail "the temporary file of an interrupted save is still there"
baseFloors=$(floors "$base/game.dat")
baseStaff=$(staff "$base/game.dat")

fresh() {
    dir="$work/$case"
    cp -r "$base" "$dir"
    rm -f "$dir/hollowmarch".*log "$dir/instance.lock"
}

flip() { # FILE OFFSET: the byte at OFFSET inverted
    local byte
    byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
    printf "$(printf '\\%03o' $((byte ^ 255)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# inner FILE SED-EXPRESSION: a change inside the save record.
inner() { edit "$1" "$2"; }

size=$(stat -c %s "$base/game.dat")
# name @ what is done to game.dat @ what must follow: kept (the file kept aside, a new player),
# field (kept aside, that value only lost; the text names it), stopped (the tower itself does not
# read and there is no copy to play: start-up stops, the file stays as it is)
table=$(cat <<EOF
truncated-half@truncate -s $((size / 2))@kept
truncated-to-nothing@truncate -s 0@kept
flipped-first-byte@flip 0@kept
flipped-middle-byte@flip $((size / 2))@kept
flipped-last-byte@flip $((size - 1))@kept
tutorial-flag-is-text@inner 's/\\\\"TutorialDone\\\\":(true|false)/\\\\"TutorialDone\\\\":\\\\"maybe\\\\"/'@field UserData.TutorialDone
last-time-is-text@inner 's/\\\\"LastTime\\\\":\\\\"[^\\\\]*\\\\"/\\\\"LastTime\\\\":\\\\"yesterday\\\\"/'@field UserData.LastTime
town-attribute-out-of-range@inner 's/\\\\"PositiveEffect\\\\":[0-9]+/\\\\"PositiveEffect\\\\":9/'@field Setting
money-not-a-number@inner 's/\\\\"Money\\\\":\{\\\\"Number\\\\":[-0-9.e+]+/\\\\"Money\\\\":{\\\\"Number\\\\":null/'@stopped
premium-with-two-signs@inner 's/\\\\"CurrentPremium\\\\":[-0-9]+/\\\\"CurrentPremium\\\\":\\\\"+-5\\\\"/'@field UserData.CurrentPremium
EOF
)

while IFS='@' read -r case damage expect; do
    fresh
    eval "${damage%% *} \"\$dir/game.dat\" ${damage#* }"
    cp "$dir/game.dat" "$dir.damaged"
    cmp -s "$dir/game.dat" "$base/game.dat" && { fail "the damage changed nothing"; continue; }
    run "$dir"
    if [ "$expect" = stopped ]; then
        [ "$rc" -eq 1 ] || fail "status $rc, not 1: $err"
        case $err in *"no copy of it can be played"*) ;; *) fail "the message does not say why: $err" ;; esac
        cmp -s "$dir.damaged" "$dir/game.dat" || fail "the save changed"
        [ ! -e "$dir/game.corrupt.dat" ] || fail "a copy was written"
        continue
    fi
    [ "$rc" -eq 0 ] || { fail "status $rc: $err"; continue; }
    cmp -s "$dir.damaged" "$dir/game.corrupt.dat" || { fail "not kept aside byte for byte"; continue; }
    [ -f "$dir/game.dat" ] || { fail "no save after the run"; continue; }
    case $expect in
    kept)
        grep -q "is kept as game.corrupt.dat" "$dir/hollowmarch.log" || fail "the log does not say where it was kept"
        ;;
    field*)
        field=${expect#field }
        grep -q "Save value $field: " "$dir/hollowmarch.log" || fail "no warning names $field"
        [ "$(floors "$dir/game.dat")" -ge "$baseFloors" ] || fail "floors lost: $(floors "$dir/game.dat") of $baseFloors"
        [ "$(staff "$dir/game.dat")" -ge "$baseStaff" ] || fail "staff lost: $(staff "$dir/game.dat") of $baseStaff"
        ;;
    esac
done <<<"$table"

# Huge counts: a 10,000-floor tower with a lift of 2^31-1 extra cabins and science points that would
# buy slots for hours loads at the cap, at once; values held to what the game builds do not make
# the save a damaged one.
case=huge-counts
fresh
# Too long for one argument: the sed script goes through a file.
{
    echo 's/\\"CabinCount\\":[0-9]+/\\"CabinCount\\":2147483647/'
    echo 's/\\"ElevatorType\\":[0-9]+/\\"ElevatorType\\":2/'
    echo 's/\\"SciencePoints\\":\{\\"Number\\":[-0-9.e+]+,\\"Exponent\\":[0-9]+/\\"SciencePoints\\":{\\"Number\\":1.0,\\"Exponent\\":12/'
    printf 's/\\\\"BuildLevels\\\\":\\[/\\\\"BuildLevels\\\\":['
    printf '{\\\\"RoomType\\\\":0,\\\\"OfficeType\\\\":0,\\\\"RoomLevel\\\\":0},%.0s' $(seq 10000)
    echo '/'
} >"$dir.sed"
edit "$dir/game.dat" -f "$dir.sed"
cp "$dir/game.dat" "$dir.damaged"
run "$dir"
if [ "$rc" -ne 0 ]; then
    fail "status $rc: $err"
else
    [ "$(floors "$dir/game.dat")" -eq "$highest" ] || fail "$(floors "$dir/game.dat") floors, not $highest"
    grep -q "Save value CabinCount 2147483647 held to" "$dir/hollowmarch.log" || fail "the cabins were not held"
    grep -q "Save value SciencePoints .* held to" "$dir/hollowmarch.log" || fail "the science points were not held"
    [ ! -e "$dir/game.corrupt.dat" ] || fail "a save with held values was filed as damaged"
fi

# Saves the game may not open: left as they are; the game stops and says why.
stops() { # expected text
    [ "$rc" -eq 1 ] || { fail "status $rc, not 1: $err"; return; }
    case $err in *"$1"*) ;; *) fail "the message does not say \"$1\": $err" ;; esac
    [ ! -e "$dir/game.corrupt.dat" ] || fail "a copy was made of a file that is not damaged"
}

case=save-is-a-folder
fresh
mv "$dir/game.dat" "$dir/saved" && mkdir "$dir/game.dat" && mv "$dir/saved" "$dir/game.dat/game.dat"
run "$dir"
stops "is a folder, not a file"
cmp -s "$dir/game.dat/game.dat" "$base/game.dat" || fail "the folder's content changed"

case=no-read-permission
fresh
chmod 000 "$dir/game.dat"
as=()
if [ "$(id -u)" -eq 0 ]; then
    nobody=$(id -u nobody 2>/dev/null) && nogroup=$(id -g nobody)
    as=(setpriv --reuid="${nobody:-65534}" --regid="${nogroup:-65534}" --clear-groups env HOME="$dir")
    chown -R "${nobody:-65534}:${nogroup:-65534}" "$dir"
    # That user must be able to start the game from where it was built.
    "${as[@]}" "$game" --help >/dev/null 2>&1 || as=(skip)
fi
if [ "${as[0]:-}" = skip ]; then
    echo "SKIP $case: running as root, and the game cannot be started as another user here"
else
    run "$dir" 240 "${as[@]}"
    stops "Permission denied"
    chmod 600 "$dir/game.dat"
    cmp -s "$dir/game.dat" "$base/game.dat" || fail "the save changed"
fi

# A save that cannot be written at quit: the game says so and ends with status 1.
case=quit-save-fails
fresh
timeout 60 "$game" --headless --data-dir "$dir" >"$dir.out" 2>"$dir.err" &
pid=$!
for _ in $(seq 200); do
    grep -q "Finished Loading" "$dir/hollowmarch.log" 2>/dev/null && break
    sleep 0.1
done
rm "$dir/game.dat" && mkdir "$dir/game.dat"
kill -TERM "$pid"
wait "$pid"
rc=$?
err=$(cat "$dir.err")
[ "$rc" -eq 1 ] || fail "status $rc, not 1"
case $err in *"could not be saved"*game.dat*) ;; *) fail "the message does not say the save failed: $err" ;; esac

if [ "$failures" -ne 0 ]; then
    echo "$failures damaged-save cases failed"
    exit 1
fi
echo "every damaged save was kept or refused with a message"
