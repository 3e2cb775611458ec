#!/usr/bin/env bash
# Makes every picture of docs/screens/ from the game's own start: the executable runs headless
# with --ui-script on fresh game folders and on demo folders that hollowmarch-demo-folder writes
# through the game's own save. Build first (cmake --build --preset default).
#
#   tools/make_screens.sh [BUILD_DIR] [OUT_DIR]     (defaults: build, docs/screens)
#
# With HM_CHECK_SCREENS=1 every script checks the screen before each of its steps and the faults
# the screen checker finds are printed under the run's name.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
mkdir -p "${2:-$root/docs/screens}"
out=$(cd "${2:-$root/docs/screens}" && pwd)
game=$build/app/hollowmarch
demo=$build/tools/hollowmarch-demo-folder
for exe in "$game" "$demo"; do
    [ -x "$exe" ] || { echo "make_screens: $exe is missing; build first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The shipped assets with the save-game server at a port nobody listens on: the game plays offline
# and says so.
offline_assets=$work/assets-offline
mkdir -p "$offline_assets"
for f in "$root"/assets/*; do
    [ "$(basename "$f")" = settings.json ] || ln -s "$f" "$offline_assets/"
done
python3 - "$root/assets/settings.json" "$offline_assets/settings.json" <<'EOF'
import json, sys
settings = json.load(open(sys.argv[1], encoding="utf-8"))
settings.setdefault("backend", {}).update(
    {"baseUrl": "http://127.0.0.1:9/", "developBaseUrl": "http://127.0.0.1:9/", "allowPlainHttp": True})
json.dump(settings, open(sys.argv[2], "w", encoding="utf-8"), indent=4)
EOF

n=0
# run NAME GAME_FOLDER [game options...] < script: the script's steps on the game folder. A popup
# that opens with the scene shows in front of the loading screen, which stays for 3 s of game time
# after launch: the scripts wait 200 frames after such a popup before they picture or press.
# "key back until UICloseGamePopup" closes whatever a launch opened (offline earnings, a running
# event's overview, ...), then the quit question's close button leaves the bare tower.
run() {
    local name=$1 folder=$2
    shift 2
    n=$((n + 1))
    { [ "${HM_CHECK_SCREENS:-0}" = 1 ] && echo "check-screens at every step"; cat; } > "$work/$n.script"
    if ! "$game" --headless --data-dir "$folder" --ui-script "$work/$n.script" "$@" > "$work/$n.log" 2>&1; then
        echo "make_screens: $name failed:" >&2
        grep -v '^\[warning\]' "$work/$n.log" | tail -5 >&2
        exit 1
    fi
    echo "$name"
    grep -h 'Screen check before' "$work/$n.log" | sed 's/^\[warning\] /    /' || true
}
# demo_folder NAME [demo options...]: a new game folder with a demo player, away for half an hour
# unless told otherwise, so that every launch on it opens the offline earnings first (the scripts
# collect them with the back key).
demo_folder() {
    local folder=$work/$1
    shift
    "$demo" --data-dir "$folder" --away-hours 0.5 "$@" > "$work/$(basename "$folder").demo.log" 2>&1 ||
        { echo "make_screens: the demo folder failed:" >&2; tail -5 "$work/$(basename "$folder").demo.log" >&2; exit 1; }
    echo "$folder"
}

run "loading screen" "$work/fresh1" <<EOF
wait 30
screenshot $out/loading-screen.png
EOF

# A new player's tower in the first morning (the staff have come in from the street and work, the
# tutorial's first bubble over them), then the same game about three game days on after a relaunch,
# then closed an hour ago: the relaunch restores the tower and offers the time away. The tutorial's
# bubble stays on the back key, so the quit question is pictured on a tower past the tutorial.
run "new player" "$work/player" --time-scale 20 <<EOF
wait-for Factory
wait 880
screenshot $out/tower-new-player.png
EOF

run "third day" "$work/player" --time-scale 20 <<EOF
wait-for Factory
wait 6270
screenshot $out/tower-third-day.png
EOF

# A small tower like the new player's, its player away for an hour (saves are signed: a demo
# folder is written with the game's own code instead of editing one).
folder=$(demo_folder hour --floors 3 --staff 6 --away-hours 1)
run "back after an hour, quit question" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 200
screenshot $out/tower-back-after-an-hour.png
key back until UICloseGamePopup
wait 10
screenshot $out/system-quit.png
press UICloseGamePopup/CloseButton
EOF

folder=$(demo_folder five --floors 5 --staff 20 --transport paternoster)
run "five floors" "$folder" --time-scale 4 <<EOF
wait-for UIOfflineCashPopup
wait 60
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 300
screenshot $out/tower-five-floors.png
EOF

folder=$(demo_folder away --floors 14 --staff 44 --away-hours 6)
run "offline earnings" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 200
screenshot $out/system-offline-earnings.png
key back
wait 20
EOF

folder=$(demo_folder tall --floors 40 --staff 120 --transport lift)
run "tall tower" "$folder" --time-scale 4 <<EOF
wait-for UIOfflineCashPopup
wait 60
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 100
wheel 270 480 -12
wait 40
screenshot $out/tower-tall.png
EOF

folder=$(demo_folder tube --floors 8 --staff 24 --transport hypertube)
run "message popup" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 200
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 150
tap 120 560
wait 20
screenshot $out/basic-popup.png
key back
wait 2
EOF

# The top bar: a demo player with a video boost running for three hours and two buffs (a timed one
# and an until-reset kitchen), written into the save; then the bar's popups.
folder=$(demo_folder topbar --floors 8 --staff 24 --premium 120 --boss-points 4200)
python3 - "$folder/game.dat" <<'PY'
import datetime, gzip, json, os, sys
path = sys.argv[1]
raw = open(path, "rb").read()
try:
    raw = gzip.decompress(raw)
except OSError:
    pass
save = json.loads(raw)
record = json.loads(save["Blobs"]["UserData"])
ending = datetime.datetime.now().astimezone() + datetime.timedelta(hours=3)
record["VideoBoostEnding"] = ending.isoformat()
for buff in record["SavedBuffs"]:
    buff["RemainingTime"] = {2: 1820.0, 8: 1.0}.get(buff["BuffId"], buff["RemainingTime"])
save["Blobs"]["UserData"] = json.dumps(record)
json.dump(save, open(path, "w"))
# The edited save fails its check; without the copy before it, it is still played.
previous = os.path.join(os.path.dirname(path), "game.previous.dat")
if os.path.exists(previous):
    os.remove(previous)
PY
run "top bar and its popups" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 200
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 120
screenshot $out/topbar-bar.png
press UIMainTopNew/BossBar
wait 30
screenshot $out/topbar-reset.png
press UIReset/CloseButton
wait 20
press UIMainTopNew/OptionsButton
wait 10
screenshot $out/topbar-options.png
press UIOptionMenu/CloseButton
wait 5
press UIMainTopNew/InfoButton
wait 10
screenshot $out/topbar-info.png
press UIInfoPopup/CloseButton
wait 5
press UIMainTopNew/VideoButton
wait 10
screenshot $out/topbar-party.png
press UIPartyMode/CloseButton
wait 2
EOF

# The same bar and reset popup in a window, when a virtual display is at hand.
if command -v Xvfb > /dev/null; then
    # A display of its own, numbered by the server.
    Xvfb -displayfd 3 -screen 0 640x1024x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    display=:$(head -n1 "$work/display")
    n=$((n + 1))
    cat > "$work/$n.script" <<EOF
wait-for UIMainTopNew
wait 4s
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 1s
press UIMainTopNew/BossBar
wait 0.5s
screenshot $out/topbar-window.png
EOF
    if DISPLAY=$display "$game" --data-dir "$folder" --ui-script "$work/$n.script" > "$work/$n.log" 2>&1; then
        echo "top bar in a window"
    else
        echo "make_screens: the top bar in a window failed:" >&2
        tail -5 "$work/$n.log" >&2
    fi
    kill "$xvfb" 2> /dev/null || true
fi

# The bottom menu: each fold-out, the hire popup with its preview desk at the first free desk, the
# top floor's sale confirmation with the floor highlighted.
folder=$(demo_folder menu --floors 7 --staff 16)
run "bottom menu" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 200
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 30
press ButtonRooms
wait 20
screenshot $out/menu-rooms.png
press ButtonTransport
wait 20
screenshot $out/menu-transports.png
press ButtonEmployees
wait 20
screenshot $out/menu-staff.png
press ButtonSellMenu
wait 20
screenshot $out/menu-sell.png
press UIMainBottom/LayerBlocker
wait 10
press ButtonEmployees
wait 15
press EmployeesMenu/Programmer
wait 40
screenshot $out/menu-hire.png
press UIPurchaseEmployeePopup/CloseButton
wait 10
press ButtonSellMenu
wait 15
press SellMenu/SellFloor
wait 40
screenshot $out/menu-sale.png
press UIConfirmSalePopup/CloseButton
wait 10
press ButtonProject
wait-for UIUnlockExplanation 60
wait 30
screenshot $out/progress-locked-projects.png
press UIUnlockExplanation/CloseButton
wait 2
EOF
folder=$(demo_folder rooms --floors 16 --staff 40 --boss-points 2000 --money "1 D")
# The popups of the tower's rooms and shaft, each opened by a tap where the camera shows the room: the
# top office at launch, the kitchen on floor 10 and its side slot three floors' scroll later (at
# launch they lie behind the bottom bar), the machine bought there, the shaft.
run "room popups" "$folder" <<EOF
wait-for UIOfflineCashPopup
wait 220
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 30
tap 300 474
wait-for UIRoomPopupBasic 60
wait 10
screenshot $out/rooms-chooser.png
press UIRoomPopupBasic/SlotProgrammer/PurchaseButton
wait 5
press UIRoomPopupBasic/SlotProgrammer/PurchaseButton
wait-for UIRoomPopupAdvanced 60
wait 90
screenshot $out/rooms-advanced.png
key back
wait 10
wheel 270 480 -3
wait 5
tap 260 720
wait-for UISpecialRoomPopup 60
wait 10
screenshot $out/rooms-need-room.png
key back
wait 10
tap 488 724
wait-for UIAddSideRoom 60
wait 10
screenshot $out/rooms-side-room.png
press MachineCard0/BuyButton
wait 40
tap 480 480
wait-for UIRefillMachine 60
wait 10
screenshot $out/rooms-refill.png
key back
wait 10
tap 120 484
wait-for UIStairsUpgradeElevator 60
wait 10
screenshot $out/rooms-transport.png
key back
wait 2
EOF

HOLLOWMARCH_ASSETS=$offline_assets run "no connection" "$work/fresh3" <<EOF
wait-for NoConnectionPopup
wait 200
screenshot $out/system-no-connection.png
press NoConnectionPopup/CloseButton
wait 2
EOF

# The shops: a returning player past the tutorial collects the time away and meets the timed
# offer, which is too dear; the
# message leads to the premium shop (the back key puts the offer away: without a store its
# currency tab is not ready; its buff tab), and from there the boss shop's three tabs, today's offers, the ticket collection and a ticket popup. The same walk is
# pictured once more in a window on a virtual display when Xvfb is there.
shop_folder() {
    local folder
    folder=$(demo_folder "$1" --floors 8 --staff 24 --boss-points 400 --premium 0)
    # The timed offer not started yet, in the save and its previous copy (so that the game does
    # not fall back to an unchanged one).
    python3 - "$folder/game.dat" "$folder/game.previous.dat" <<'PY'
import gzip, json, os, sys
for path in sys.argv[1:]:
    if not os.path.exists(path):
        continue
    raw = open(path, "rb").read()
    packed = raw[:2] == b"\x1f\x8b"
    save = json.loads(gzip.decompress(raw) if packed else raw)
    record = json.loads(save["Blobs"]["UserData"])
    record["UserData"]["TutorialStep"] = 45
    record["UserData"]["TimedOfferStarted"] = []
    save["Blobs"]["UserData"] = json.dumps(record)
    text = json.dumps(save).encode()
    open(path, "wb").write(gzip.compress(text) if packed else text)
PY
    echo "$folder"
}
shop_walk() {
    cat <<EOF
wait-for UIOfflineCashPopup
wait 200
key back
wait-for UITimedOffer 60
wait 5
press UITimedOffer/PurchaseButton
wait 5
press UIBasicPopup/ConfirmButton
wait 5
key back
wait-for UICompleteShop/PremiumPlane 60
wait 10
screenshot $out/premium-not-ready$1.png
press PremiumPlane/Tab0
wait 10
screenshot $out/premium-buffs$1.png
press UICompleteShop/BossShop
wait 10
screenshot $out/shop-boss-permanent$1.png
press BossPlane/Tab1
wait 10
screenshot $out/shop-boss-employees$1.png
press BossPlane/Tab2
wait 10
screenshot $out/shop-boss-rooms$1.png
press UICompleteShop/OfficeShop
wait 10
screenshot $out/shop-daily-offers$1.png
press OfficePlane/Tab0
wait 10
screenshot $out/shop-tickets$1.png
press Ticket_1
wait 10
screenshot $out/shop-ticket-popup$1.png
key back
wait 5
press UICompleteShop/CloseButton
wait 2
EOF
}
folder=$(shop_folder shops)
shop_walk "" | run "shops" "$folder"
if command -v xvfb-run > /dev/null; then
    folder=$(shop_folder shops-window)
    shop_walk "-window" > "$work/shops-window.script"
    if xvfb-run -a -s "-screen 0 1024x1024x24" "$game" --data-dir "$folder" --ui-script "$work/shops-window.script" \
        > "$work/shops-window.log" 2>&1; then
        if grep -q "running headless" "$work/shops-window.log"; then echo "make_screens: no window opened" >&2; exit 1; fi
        echo "shops in a window"
    else
        echo "make_screens: shops in a window failed:" >&2
        tail -5 "$work/shops-window.log" >&2
        exit 1
    fi
fi

# The premium shop's money tabs with a store: the desktop has none, so the interface test of the
# packages draws them on its scripted store (when the tests are built).
if [ -x "$build/tests/test_ui_premium" ]; then
    HM_SCREENSHOT_DIR=$out HOLLOWMARCH_ASSETS=${HOLLOWMARCH_ASSETS:-$root/assets} "$build/tests/test_ui_premium" \
        --gtest_filter='*PicturesOfTheCurrencyAndTheTicketPackages' > "$work/premium.log" 2>&1 ||
        { echo "make_screens: the premium packages failed:" >&2; tail -5 "$work/premium.log" >&2; exit 1; }
    echo "premium packages"
fi

# The progression screens: today's projects and the streak calendar of the project menu, the gift
# box opened from the top bar, the running events, and a goody box that floats in over the top
# floor (the game runs ten times as fast, so that one comes soon).
folder=$(demo_folder progress --floors 12 --staff 30 --premium 300)
run "progression" "$folder" --time-scale 10 <<EOF
wait-for UIOfflineCashPopup
wait 200
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 30
press ButtonProject
wait 30
screenshot $out/progress-projects.png
press UIQuestMenu/Tab1
wait 20
screenshot $out/progress-calendar.png
press UIQuestMenu/CloseButton
wait 30
press GiftBox
wait 40
screenshot $out/progress-gift.png
key back
wait 20
press ButtonTransport
wait 20
press TransportMenu/Events
wait 30
screenshot $out/progress-events.png
key back
wait 20
drag 270 300 270 700 20
wait 30
drag 270 300 270 700 20
wait 90
wait-for GoodieBox 7200
wait 240
press GoodieBox
wait 30
screenshot $out/progress-goody-box.png
press UIGoodyBoxPopup/CollectButton
wait 60
EOF

# The developer run's tools (--developer): the unfolded panel with the desk and dirt labels, the
# waypoint view before its first random path, and the error window, which the path routine's
# "start = end!" opens sooner or later.
developer_script() {
    cat <<EOS
wait-for UIOfflineCashPopup
wait 200
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 30
press DevToolsButton
press DeskLabelsButton
press DirtLabelsButton
wait 30
screenshot $1
EOS
}
folder=$(demo_folder devtools --floors 8 --staff 24)
{
    developer_script "$out/devtools-panel.png"
    cat <<EOF
press WaypointsButton
press DevToolsButton
wait 4
screenshot $out/devtools-waypoints.png
wait-for UIExceptionWindow 3600
wait 30
screenshot $out/devtools-error-window.png
EOF
} | run "developer tools" "$folder" --developer

# The same panel in a window, on a virtual display of its own.
if command -v xvfb-run > /dev/null; then
    folder=$(demo_folder devtools-window --floors 8 --staff 24)
    developer_script "$out/devtools-panel-window.png" > "$work/window.script"
    xvfb-run -a -s "-screen 0 640x1024x24" "$game" --developer --data-dir "$folder" --ui-script "$work/window.script" \
        > "$work/window.log" 2>&1 || { echo "make_screens: the window run failed:" >&2; tail -5 "$work/window.log" >&2; exit 1; }
    if grep -q "running headless" "$work/window.log"; then echo "make_screens: no window opened" >&2; exit 1; fi
    echo "developer tools in a window"
fi

# ---- The tutorial -------------------------------------------------------------------------------
# A new player's first bubble with the arrow on the employees button, then relaunches of a demo
# player at saved tutorial steps: the kitchen, the boss shop's trainer, the reset popup, the ticket
# popup's upgrade, and the great blimp.
tutorial_folder() {
    local folder
    folder=$(demo_folder "$1" --floors 8 --staff 20 --boss-points 0 --premium 0)
    python3 - "$2" "$folder/game.dat" "$folder/game.previous.dat" <<'PY'
import gzip, json, os, sys
step = int(sys.argv[1])
for path in sys.argv[2:]:
    if not os.path.exists(path):
        continue
    raw = open(path, "rb").read()
    packed = raw[:2] == b"\x1f\x8b"
    save = json.loads(gzip.decompress(raw) if packed else raw)
    record = json.loads(save["Blobs"]["UserData"])
    record["UserData"]["TutorialStep"] = step
    record["UserData"]["TutorialDone"] = False
    record["UserData"]["TutorialAdditionalCounter"] = 0
    save["Blobs"]["UserData"] = json.dumps(record)
    text = json.dumps(save).encode()
    open(path, "wb").write(gzip.compress(text) if packed else text)
PY
    echo "$folder"
}
tutorial_screens() {
    local tap="press TutorialPopup/ClickArea
wait 4"
    run "tutorial bubble" "$work/tutorial-fresh" <<EOF
wait-for TutorialPopup 600
wait 200
$tap
$tap
wait 20
screenshot $out/tutorial-bubble.png
EOF
    run "tutorial kitchen" "$(tutorial_folder tutorial-kitchen 12)" <<EOF
wait-for TutorialPopup 600
wait 200
$tap
wait 40
screenshot $out/tutorial-kitchen.png
EOF
    run "tutorial boss shop" "$(tutorial_folder tutorial-boss 25)" <<EOF
wait-for TutorialPopup 600
wait 200
$tap
$tap
$tap
$tap
press ButtonSell
wait 15
$tap
wait 20
screenshot $out/tutorial-boss-shop.png
EOF
    run "tutorial reset popup" "$(tutorial_folder tutorial-reset 33)" <<EOF
wait-for UIReset 600
wait 200
$tap
$tap
wait 20
screenshot $out/tutorial-reset-popup.png
EOF
    run "tutorial ticket upgrade" "$(tutorial_folder tutorial-ticket 35)" <<EOF
wait-for TutorialPopup 600
wait 200
$tap
press ButtonSell
wait 15
press UICompleteShop/OfficeShop
wait 10
press OfficePlane/Tab0
wait 10
$tap
$tap
press Ticket_1
wait 15
$tap
wait 20
screenshot $out/tutorial-ticket-upgrade.png
EOF
    run "tutorial great blimp" "$(tutorial_folder tutorial-blimp 36)" <<EOF
wait-for TutorialPopup 600
wait 260
screenshot $out/tutorial-great-blimp.png
EOF
}
tutorial_screens
# ---- end of the tutorial ------------------------------------------------------------------------

# The video-ad prompt, the desktop's no-video message and the rating prompt, which no screen of the
# game opens yet on its own (the party-mode popup and the reset popup belong to the top bar).
"$build/tools/hollowmarch-services-screens" "$out" > "$work/services.log" 2>&1 ||
    { echo "make_screens: the services pictures failed:" >&2; tail -5 "$work/services.log" >&2; exit 1; }
echo "video prompt, no video, rating"

# ---- The sky around the tower ---------------------------------------------------------------
# Dawn, dusk and noon over a small tower, and night at the top of a tower at the highest floor,
# where the moon marks the limit. Every launch on a demo folder starts at 10:00 once its offline
# earnings are collected; at --time-scale 100 a headless frame is a third of a game second, so a
# game day of 144 s lasts 432 frames, and the waits below reach the middle of dusk (day fraction
# 0.68), a tenth into the next day's window (0.17, half night) and then the sun's noon, the middle
# of the daytime window (0.41).
folder=$(demo_folder sky --floors 6 --staff 18 --transport paternoster)
run "sky at dusk, dawn and noon" "$folder" --time-scale 100 <<EOF
wait-for UIOfflineCashPopup
wait 30
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wheel 270 480 -12
wait 65
screenshot $out/sky-dusk.png
wait 211
screenshot $out/sky-dawn.png
wheel 270 480 12
wait 104
screenshot $out/sky-noon.png
EOF

# Night (day fraction 0.85) at the top of a tower of 80 floors, the highest the game allows.
folder=$(demo_folder moon --floors 80 --staff 40 --transport lift)
run "sky at night with the moon" "$folder" --time-scale 100 <<EOF
wait-for UIOfflineCashPopup
wait 30
key back until UICloseGamePopup
press UICloseGamePopup/CloseButton
wait 139
screenshot $out/sky-night.png
EOF
# ---- end of the sky ---------------------------------------------------------------------------

echo "pictures written to $out"
