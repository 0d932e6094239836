#!/bin/bash
# The program's window keeps its size and place over a restart: a user makes it 1000 x 700 and moves
# it, ends the program with Alt+F4, and the next start opens it just so, with the draw tools ready.
# Arguments: qvx.
set -u
qvx="$1"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

geometry_is() {  # geometry_is <width> <height> <x> <y>: the program's window as the screen has it
    find_frame 5 && [ "$WIDTH $HEIGHT $X $Y" = "$1 $2 $3 $4" ]
}
start_new_plan
[ "$WIDTH x $HEIGHT" = "1280 x 800" ] || fail "a first start opened at $WIDTH x $HEIGHT"
xdotool windowsize --sync "$win" 1000 700
xdotool windowmove --sync "$win" 100 60
wait_seconds 20 geometry_is 1000 700 100 60 || fail "the window is $WIDTH x $HEIGHT at $X,$Y after the change"
# The frame inside is painted again at the new size: its caption shows where it stood.
wait_seconds 20 caption_active || fail "the frame is not shown in the changed window"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
grep -q '"DesktopPos" REG_SZ str "100,60,1100,760,0"' "$work/registry" ||
    fail "the registry does not hold the window's place: $(grep -i desktoppos "$work/registry")"

start_qvx
wait_seconds 20 geometry_is 1000 700 100 60 || fail "after the restart the window is $WIDTH x $HEIGHT at $X,$Y"
wait_seconds 90 dialog_up || fail "no start-up wizard after the restart"
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
press_until_active Escape || fail "the start-up wizard did not close"
wait_seconds 20 kit_shape_is "4 14 9" || fail "the plan did not open in the restored window"
import -window root "$work/restarted.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null
echo "ok"
