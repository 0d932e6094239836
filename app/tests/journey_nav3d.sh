#!/bin/bash
# Moving about in 3D as a planner does: a turnout and a view point beside it, then the 3D View
# button. A Shift+click on the turnout throws it (its picture changes), the arrow
# keys walk and the wheel turns the camera (the picture changes each time), Tab goes back to the plan.
# The saved file holds the thrown turnout, the view point with its distances and the moved camera.
# Arguments: qvx and the 3D plan reader.
set -u
qvx="$1"
read_plan="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
before="$work/before.qvx"
after="$work/after.qvx"

# Pixels in the warm browns of ties and rails in a box of a fresh screenshot, saved as shot.png.
count_track() {  # count_track <x> <y> <width> <height>
    count_pixels "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" "${3}x${4}+${1}+${2}" "$work/shot.png"
}
track_at_least() {  # track_at_least <count> <box...>
    local n
    n=$(count_track "$2" "$3" "$4" "$5")
    echo "track at $2,$3 ${4}x$5: $n (at least $1)" >>"$work/pixels.log"
    [ "${n:-0}" -ge "$1" ]
}
track_at_most() {  # track_at_most <count> <box...>
    local n
    n=$(count_track "$2" "$3" "$4" "$5")
    echo "track at $2,$3 ${4}x$5: $n (at most $1)" >>"$work/pixels.log"
    [ "${n:-0}" -le "$1" ]
}
# The pixels of the view's box that differ (beyond a small fuzz) between a picture of it and a fresh one.
changed_pixels() {  # changed_pixels <picture of the box>; the box now is kept as now.png
    pixels_changed "$1" "$box_geometry" 8% "$work/now.png" || { echo 0; return; }
    echo "$changed_count"
}
picture_changed() {  # picture_changed <picture>
    local n
    n=$(changed_pixels "$1")
    echo "changed from $(basename "$1"): $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 80 ]
}
# The same twice running, a second apart; kept as still.png.
picture_still() { region_still 1 "$box_geometry" 20 8% "$work/still.png"; }

start_new_plan
cascade_plan

# The straight turnout (the fourth entry, its first type) placed on the plan, zoomed in a little.
xdotool mousemove $((X + 300)) $((Y + 350))
wait_seconds 20 plan_settled || fail "no plan window"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
changes_region "${cw}x200+$cx+$((cy + 20))" 100 xdotool click --repeat 3 4 || fail "the wheel did not zoom the plan"
wait_seconds 20 plan_still || fail "the plan kept changing after the zoom"
kit_click 2 5 "4 14 9" || fail "no turnout entry on the Tool Kit"
kit_click 3 1 "4 14 9" || fail "no types for turnouts"
wait_seconds 10 kit_checked 3 1 || fail "the straight turnout was not picked"
ax=$((cx + 30)) ay=$((cy + 140)) mid_x=$((cx + 130))
xdotool mousemove $((mid_x - 2)) $((ay - 30))
sleep 0.3  # the program's clock: the tool takes a move at most every 200 ms
xdotool mousemove $mid_x $ay
sleep 0.5  # the program's clock: the tool takes a move at most every 200 ms
xdotool click 1

# A view point below the turnout: the point entry's last method.
kit_click 2 3 "4 14 9" || fail "no point entry on the Tool Kit"
wait_seconds 10 kit_shape_is "4 14 5" || fail "the point entry shows \"$(kit_shape)\" methods"
kit_click 3 5 "4 14 5" || fail "no view point method"
wait_seconds 10 kit_checked 3 5 || fail "the view point method was not picked"
xdotool mousemove $((mid_x + 40)) $((ay + 80)) click 1
save_as "$before"

# The 3D View button: the first of the View bar, right of the menu.
box="$((cx + 4)) $((cy + 24)) $((cw - 24)) 270"
box_geometry="$((cw - 24))x270+$((cx + 4))+$((cy + 24))"
grab_region "$box_geometry" "$work/plan2d.png"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 60 picture_changed "$work/plan2d.png" || fail "the 3D view did not open" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the 3D view does not settle"
cp "$work/still.png" "$work/in3d.png"

# Raised a little and looking down on the track: Shift+Alt+Up raises the camera, Ctrl+Shift+Down
# tilts it down, the wheel turns it to the right.
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
# The keys go at a hand's pace: the view moves the camera by the frames in which a key is down.
xdotool click --repeat 8 --delay 200 4
xdotool key --delay 300 shift+alt+Up shift+alt+Up shift+alt+Up shift+alt+Up shift+alt+Up shift+alt+Up \
    ctrl+shift+Down ctrl+shift+Down ctrl+shift+Down
wait_seconds 20 picture_changed "$work/in3d.png" || fail "the keys did not move the camera" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the 3D view does not settle after the keys"
cp "$work/still.png" "$work/above.png"
# shellcheck disable=SC2086
track_at_least 30 $box || fail "the turnout is not in the 3D view" "$work/pixels.log"

# Shift+click on the turnout throws it: the routes it shows change.
/usr/bin/convert "$work/above.png" -fx "(r - b > 0.12 && g - b > 0.08) ? 1 : 0" txt:- |
    awk -F'[ ,:]+' -v x0=$((cx + 4)) -v y0=$((cy + 24)) '/#FFFFFF|white/ { print x0 + $1, y0 + $2 }' >"$work/track.txt"
[ -s "$work/track.txt" ] || fail "no track to click in 3D"
awk 'NR % 5 == 3 && n++ < 12' "$work/track.txt" >"$work/targets.txt"
thrown=""
while read -r tx ty; do
    xdotool mousemove "$tx" "$ty"
    # The program takes Shift's state from the keys before the click, in their order.
    xdotool keydown shift click 1 keyup shift
    # A slow frame must not hide a throw: the next click would throw it back. A busy program can
    # take several seconds to show it, so a click is given up for a miss only after long.
    if wait_seconds 20 picture_changed "$work/above.png"; then thrown="$tx $ty"; break; fi
done <"$work/targets.txt"
[ -n "$thrown" ] || fail "no Shift+click threw the turnout" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the 3D view does not settle after the turnout"
cp "$work/still.png" "$work/thrown.png"

# Arrow Up walks forward: the picture changes; the wheel turns the view: it changes again.
xdotool key --delay 100 Up Up Up Up Up Up
wait_seconds 20 picture_changed "$work/thrown.png" || fail "the arrow keys did not move the camera" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the 3D view does not settle after walking"
cp "$work/still.png" "$work/walked.png"
xdotool mousemove $((cx + cw / 2)) $((cy + 150))
xdotool click --repeat 4 5
wait_seconds 20 picture_changed "$work/walked.png" || fail "the wheel did not turn the camera" "$work/pixels.log"
wait_seconds 20 picture_still || fail "the 3D view does not settle after the wheel"
cp "$work/still.png" "$work/turned.png"

# Tab leaves 3D: no more ties on the screen.
xdotool key Tab
# shellcheck disable=SC2086
wait_seconds 30 track_at_most 20 $box || fail "Tab did not leave the 3D view" "$work/pixels.log"
cp "$work/shot.png" "$work/back.png"
save_as "$after"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

"$read_plan" "$before" >"$work/before.txt" 2>&1 || fail "the first plan cannot be read" "$work/before.txt"
"$read_plan" "$after" >"$work/after.txt" 2>&1 || fail "the saved plan cannot be read" "$work/after.txt"
grep -q "^turnout [0-9]* 0 0$" "$work/before.txt" || fail "the turnout was placed thrown: $(cat "$work/before.txt")"
grep -q "^turnout [0-9]* 1 0$" "$work/after.txt" || fail "the saved turnout is not thrown: $(cat "$work/after.txt")"
grep -q "^viewpoint [0-9]* .* 30.48 30.48 -30.48$" "$work/after.txt" ||
    fail "the saved plan holds no view point with its distances: $(cat "$work/after.txt")"
[ "$(grep '^camera' "$work/before.txt")" != "$(grep '^camera' "$work/after.txt")" ] ||
    fail "the saved camera did not move: $(grep '^camera' "$work/after.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
echo "ok"
