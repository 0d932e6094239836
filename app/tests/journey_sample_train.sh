#!/bin/bash
# A train from what ships, on the sample oval. The user opens "H0 oval.qvx", clicks its south straight
# with the select tool, opens "Rolling Stock H0" in the library bar and clicks the diesel locomotive,
# the box car and the tank car: the locomotive stands on the selected straight and each car behind the
# one before, coupled. In 3D the throttle raised runs the train round (the odometer counts, the
# picture changes); the slider back and Brake held stop it. Saved, the file holds the three cars.
# With Follow ticked the locomotive stays in the middle of the view while the track runs past; saved
# after the run, closed and opened again, the 3D view shows the train and its throttle again.
# Arguments: qvx, the shipped sample plan, the train plan program.
set -u
qvx="$1"
sample="$2"
train_plan="$3"
export QVX_SHIPPED_CONTENT=1
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/oval.qvx"
cp "$sample" "$plan"
printf 'QVX-REGISTRY 1\nkey 0 "" "HKEY_CURRENT_USER" "Software" "Zeltor" "Quorvantis" "Preferences"\n%s\nend\n' \
    'value "ShowOdometers" REG_DWORD dword 1' >"$work/registry"

# The plan window opens maximized in the frame; its drawing area is the frame's left middle.
start_qvx "$plan"
area="600x380+$((X + 100))+$((Y + 130))"
oval_shown() {
    local n
    n=$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "$area") || return 1
    echo "dark in the plan: $n" >>"$work/pixels.log"
    [ "${n:-0}" -ge 800 ] && [ "$n" -lt $((600 * 380 / 3)) ]
}
wait_seconds 60 oval_shown || fail "the sample opened showing nothing of itself" "$work/pixels.log"
# The plan painted whole: the same twice running (a plan still painting shows dark rows below the oval).
wait_seconds 30 region_settled "$area" 1 || fail "the sample's plan does not settle"
wait_libraries_listed
# The south straight: the lowest dark pixel of a column through the oval's middle.
column_x=$((X + 330))
grab_region "1x380+$column_x+$((Y + 130))" "$work/column.png" || fail "no screen to grab"
straight_y=$(/usr/bin/convert "$work/column.png" -colorspace gray -threshold 50% txt:- 2>/dev/null |
    awk -F'[,:]' '/#000000/ { y = $2 } END { if (y != "") print y }')
[ -n "$straight_y" ] || fail "no south straight found in the plan"
straight_y=$((Y + 130 + straight_y))
echo "south straight at $straight_y" >>"$work/pixels.log"

# The select tool, then a click on the straight: its handles show.
kit_click 1 2 "4 14 9" || fail "no select tool on the Tool Kit"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
grab_region "$area" "$work/before.png"
plan_changed() {  # plan_changed <picture> [<pixels>]
    grab_region "$area" "$work/now.png" || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 8% "$1" "$work/now.png" null: 2>&1)
    echo "plan changed by $n" >>"$work/pixels.log"
    [ "${n%%[^0-9]*}" -ge "${2:-20}" ] 2>/dev/null
}
# A click that came while the plan was still busy after the tool change is given again, as a user would.
xdotool mousemove "$column_x" "$straight_y" click 1
if ! wait_seconds 5 plan_changed "$work/before.png"; then
    echo "clicked the straight again" >>"$work/pixels.log"
    xdotool mousemove "$column_x" "$straight_y" click 1
    wait_seconds 20 plan_changed "$work/before.png" || fail "the straight was not selected" "$work/pixels.log"
fi

# The library bar lists the libraries below the data bar; "Rolling Stock H0" is its eighth row.
tree=$(library_tree)
xdotool mousemove $((tx + 10)) $((ty + 8 + 7 * 16)) click 1
# Its vehicles show with the red picture of a car, rows of 16 pixels: the locomotive first, then the box
# car and the tank car. The pictures of three rows at least, in the same place twice running.
wait_seconds 20 cars_listed || fail "Rolling Stock H0 did not open to its vehicles"
for row in 0 1 2; do
    grab_region "$area" "$work/before.png"
    xdotool mousemove $((icon_x + 40)) $((icon_y + 3 + 16 * row)) click 1
    wait_seconds 20 plan_changed "$work/before.png" || fail "vehicle $row did not come into the plan" "$work/pixels.log"
done
import -window root "$work/placed.png"

# Saved: the three cars.
save_stamp=$(file_stamp "$plan")
key ctrl+s
wait_for 30 file_changed_from "$plan" "$save_stamp" || fail "Ctrl+S did not save the plan"
"$train_plan" --list "$plan" >"$work/placed.txt" 2>&1 || fail "the saved plan cannot be read" "$work/placed.txt"
[ "$(grep -c '^group .* rolling 1 ' "$work/placed.txt")" -eq 3 ] || fail "the plan holds other cars: $(cat "$work/placed.txt")"

# The 3D View button, the first of the View bar, with the plan in a window of its own: in 3D the Tool
# Kit goes and the plan window moves into its place, the locomotive's throttle over the view.
cascade_plan
wait_seconds 30 plan_settled || fail "the plan window did not settle"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
kit_gone() { [ -z "$(kit_shape)" ]; }
wait_seconds 30 kit_gone || fail "the Tool Kit stayed in 3D"
wait_seconds 30 plan_settled || fail "the plan window did not settle in 3D"
wait_seconds 60 find_throttle || fail "no throttle beside the 3D view"
# The view below the throttle, down to the window's foot.
view="$((cw - 12))x$((cy + 300 - throttle_top - 100))+$((cx + 6))+$((throttle_top + 100))"
view_still() {  # the same twice running, half a second apart
    grab_region "$view" "$work/still.png" || return 1
    sleep 0.5  # the program's clock: a running train moves on the screen within half a second of it
    ! changed_from "$work/still.png" "$view" 20 8%
}
wait_seconds 30 view_still || fail "the 3D view does not settle"
cp "$work/still.png" "$work/in3d.png"
import -window root "$work/train_3d.png"
odometer="60x16+$((throttle_left + 106))+$((throttle_top + 60))"
grab_region "$odometer" "$work/odometer0.png"
speed_shown="38x16+$((throttle_left + 64))+$((throttle_top + 60))"
grab_region "$speed_shown" "$work/speed0.png"
throttle_to full
wait_seconds 90 changed_from "$work/in3d.png" "$view" 40 8% || fail "the train did not move in 3D"
import -window root "$work/running.png"
manual_shot train-3d
# Follow ticked: the camera keeps to the locomotive's lit red, in the middle of the view, while the
# track runs past.
wait_seconds 10 follow_box || fail "no Follow box on the throttle"
follow_region="14x14+$((follow_x - 7))+$((follow_y - 7))"
grab_region "$follow_region" "$work/follow_off.png"
xdotool mousemove "$follow_x" "$follow_y" click 1
wait_seconds 10 changed_from "$work/follow_off.png" "$follow_region" 8 8% || fail "the Follow box was not ticked"
engine_in_middle() { lit_in_middle 9C1B1B "$view" "$work/following.png" 10; }
for look in 1 2 3; do
    wait_seconds 20 engine_in_middle || fail "the followed locomotive is not in the middle of the view (look $look)" "$work/pixels.log"
    /usr/bin/convert "$work/following.png" -crop "$view" +repage "$work/following$look.png"
    wait_seconds 20 changed_from "$work/following$look.png" "$view" 40 8% || fail "the track did not run past the followed locomotive"
done
# The odometer has counted meanwhile: a tenth of a scale mile takes a slow machine, drawing a frame a
# second, a minute or more.
wait_seconds 90 changed_from "$work/odometer0.png" "$odometer" 8 8% || fail "the odometer did not count"
# Stop: the slider back to its start, then Brake held until the train stands.
throttle_to zero
xdotool mousemove $((throttle_left + 259)) $((throttle_top + 63)) mousedown 1
# Stands: Spd shows 0 again and the view keeps still for two seconds (a slow machine draws a frame
# a second or less, so one still look is not yet a stop).
train_stands() { ! changed_from "$work/speed0.png" "$speed_shown" 4 8% && view_still; }
stands_a_while() { holds_for 2 train_stands; }
wait_seconds 90 stands_a_while || { xdotool mouseup 1; fail "the train did not stop"; }
xdotool mouseup 1
grab_region "$odometer" "$work/odometer_stopped.png"
wait_seconds 5 view_still || fail "the stopped train moved on"
changed_from "$work/odometer_stopped.png" "$odometer" 8 8% && fail "the odometer counts on after Stop"

# Back in the plan, saved, closed and opened again: the 3D view shows the train and its throttle.
xdotool mousemove $((cx + 60)) $((cy + 200)) click 1
key Tab
kit_back() { [ -n "$(kit_shape)" ]; }
wait_seconds 30 kit_back || fail "Tab did not bring the plan back from 3D"
save_stamp=$(file_stamp "$plan")
key ctrl+s
wait_for 30 file_changed_from "$plan" "$save_stamp" || fail "Ctrl+S did not save the plan after the run"
key alt+F4
wait_exit "after Alt+F4" || fail "the program did not end"
"$train_plan" --list "$plan" >"$work/run.txt" 2>&1 || fail "the plan saved after the run cannot be read" "$work/run.txt"
[ "$(grep -c '^group .* rolling 1 ' "$work/run.txt")" -eq 3 ] || fail "the plan saved after the run holds other cars: $(cat "$work/run.txt")"
[ -n "$(loco_at "$work/run.txt")" ] && [ "$(loco_at "$work/run.txt")" != "$(loco_at "$work/placed.txt")" ] ||
    fail "the saved locomotive stands where it was set down: $(loco_at "$work/run.txt")"
start_qvx "$plan"
wait_seconds 60 caption_active || fail "the program did not come up again" "$work/err.log"
cascade_plan
wait_seconds 30 plan_settled || fail "the saved plan did not open" "$work/err.log"
xdotool mousemove $((X + 274)) $((Y + 67)) click 1
wait_seconds 30 kit_gone || fail "the Tool Kit stayed in 3D after reopening"
wait_seconds 60 find_throttle || fail "no throttle beside the reopened 3D view"
view="$((cw - 12))x$((cy + 300 - throttle_top - 100))+$((cx + 6))+$((throttle_top + 100))"
engine_shown() { local b; b=$(lit_box 9C1B1B "$view" "$work/reopened.png" 10) && set -- $b && [ "${3:-0}" -ge 4 ]; }
wait_seconds 60 engine_shown || fail "the reopened 3D view does not show the locomotive"
key alt+F4
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

echo "ok"
