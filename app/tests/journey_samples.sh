#!/bin/bash
# The shipped sample plans opened from the command line, as a file manager opens them: with no view of
# its own saved, the oval opens showing all of itself (the oval, the platform and the station building
# fill the plan window), with no message. So does the terrain sample, whose 3D view then shows its
# green ground, and the train its script starts moves along the south straight, its throttle's slider
# at the speed the script set.
# Arguments: qvx, the shipped oval sample, the shipped terrain sample.
set -u
qvx="$1"
sample="$2"
hill="$3"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
cp "$sample" "$work/oval.qvx"

# Dark pixels (track, buildings; not the grid) in a box of the screen.
inked_at_least() {  # inked_at_least <count> <x> <y> <width> <height>
    grab_region "${4}x${5}+${2}+${3}" "$work/ink.png" 2>/dev/null || return 1
    local n
    n=$(/usr/bin/convert "$work/ink.png" -colorspace gray -threshold 50% -negate \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null)
    echo "inked $2,$3 ${4}x$5: $n" >>"$work/pixels.log"
    # Lines on a light plan: not a window still black before its first paint.
    [ "${n:-0}" -ge "$1" ] && [ "$n" -lt $(($4 * $5 / 3)) ]
}

# The plan window opens maximized in the frame: its drawing area is the frame's left middle.
start_qvx "$work/oval.qvx"
wait_seconds 60 inked_at_least 800 $((X + 100)) $((Y + 130)) 600 380 ||
    fail "the sample opened showing nothing of itself" "$work/pixels.log"
dialog_up && fail "a message came up on opening the sample"
manual_shot sample-oval
grab_region "600x380+$((X + 100))+$((Y + 130))" "$work/opened.png"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4 on the oval" || exit 1

# The green ground of the terrain sample in a region: at least that many pixels of it.
ground_shown() {  # ground_shown <region> <pixels>
    local n
    n=$(count_pixels "(g > r + 0.15 && g > b + 0.15) ? 1 : 0" "$1")
    echo "green $1: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$2" ]
}
cp "$hill" "$work/hill.qvx"
start_qvx "$work/hill.qvx"
wait_seconds 60 ground_shown "600x380+$((X + 100))+$((Y + 130))" 30000 ||
    fail "the terrain sample opened showing nothing of itself" "$work/pixels.log"
dialog_up && fail "a message came up on opening the terrain sample"
grab_region "600x380+$((X + 100))+$((Y + 130))" "$work/hill-plan.png"
# The 3D View button: the first of the View bar, right of the menu (an orange cube). The 3D view
# shows the ground from above its south edge, across the whole window.
xdotool mousemove $((X + 289)) $((Y + 67)) click 1
view="900x440+$((X + 50))+$((Y + 130))"
wait_seconds 90 ground_shown "$view" 60000 || fail "the terrain sample's 3D view shows no ground" "$work/pixels.log"
manual_shot sample-hill
grab_region "$view" "$work/hill-3d.png"
# The south straight below the pond, where the train stands: the red engine at the back pushes its
# cars east (slowly on a machine that draws a frame a second under the sanitizers).
straight="420x50+$((X + 290))+$((Y + 440))"
engine_on_straight() { [ "$(count_pixels "(r > 0.4 && g < 0.15 && b < 0.15) ? 1 : 0" "$straight")" -ge 200 ]; }
wait_seconds 30 engine_on_straight || fail "no engine stands on the south straight in 3D"
grab_region "$straight" "$work/train-before.png"
wait_seconds 120 changed_from "$work/train-before.png" "$straight" 300 ||
    fail "the train of the terrain sample does not move in 3D"
# The engine's throttle stands over the view: its slider's thumb shows the speed the script set,
# half way along (the slider rests at its left end, about 52 from the throttle's left, at a standstill).
cx=$((X + 50)) cy=$((Y + 100)) cw=900
wait_seconds 30 find_throttle || fail "no throttle over the terrain sample's 3D view"
thumb_x() {
    local box
    box=$(colour_box FFFFFF "190x3+$((throttle_left + 40))+$((throttle_top + 34))") || return 1
    set -- $box
    echo $((40 + $1 + $3 / 2))
}
thumb_moved() {
    local x
    x=$(thumb_x) || return 1
    echo "thumb: $x" >>"$work/pixels.log"
    [ "$x" -gt 100 ] && [ "$x" -lt 170 ]
}
wait_seconds 30 thumb_moved || fail "the throttle's slider does not show the speed the script set" "$work/pixels.log"
import -window root "$work/hill-running.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
