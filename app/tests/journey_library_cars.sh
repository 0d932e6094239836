#!/bin/bash
# Cars from the library bar on the sample oval. The user clicks the oval's east curve with the select
# tool, opens "Rolling Stock H0" and clicks the diesel locomotive: it stands on that curve, in its middle,
# not at its end on the straight beside it. With the locomotive selected, "Rolling Stock N" holds cars of
# another scale: a click on one asks "This object may not be available in the current scale. Do you wish
# to resize it?"; No brings the car in at its own size, and Cancel on the next click brings nothing.
# Saved, the plan holds the locomotive on the curve and the one car.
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

start_qvx "$plan"
area="600x380+$((X + 100))+$((Y + 130))"
oval_shown() {
    local n
    n=$(count_pixels "(r + g + b < 1.2) ? 1 : 0" "$area") || return 1
    [ "${n:-0}" -ge 800 ] && [ "$n" -lt $((600 * 380 / 3)) ]
}
wait_seconds 60 oval_shown || fail "the sample opened showing nothing of itself"
wait_seconds 30 region_settled "$area" 1 || fail "the sample's plan does not settle"
wait_libraries_listed
plan_changed() {  # plan_changed <picture> [<pixels>]
    grab_region "$area" "$work/now.png" || return 1
    local n
    n=$(/usr/bin/compare -metric AE -fuzz 8% "$1" "$work/now.png" null: 2>&1)
    echo "plan changed by $n" >>"$work/pixels.log"
    [ "${n%%[^0-9]*}" -ge "${2:-20}" ] 2>/dev/null
}

# The select tool, then a click on the east curve: the last dark pixel of a row through the oval.
kit_click 1 2 "4 14 9" || fail "no select tool on the Tool Kit"
wait_seconds 10 kit_shape_is "4 8" || fail "the select tool did not take over: \"$(kit_shape)\""
grab_region "$area" "$work/before.png"
grab_region "600x1+$((X + 100))+$((Y + 250))" "$work/row.png" || fail "no screen to grab"
east_x=$(/usr/bin/convert "$work/row.png" -colorspace gray -threshold 50% txt:- 2>/dev/null |
    awk -F'[,:]' '/#000000/ { x = $1 } END { if (x != "") print x }')
[ -n "$east_x" ] || fail "no east curve found in the plan"
east_x=$((X + 100 + east_x))
xdotool mousemove "$east_x" $((Y + 250)) click 1
if ! wait_seconds 5 plan_changed "$work/before.png"; then
    xdotool mousemove "$east_x" $((Y + 250)) click 1
    wait_seconds 20 plan_changed "$work/before.png" || fail "the curve was not selected" "$work/pixels.log"
fi
import -window root "$work/curve_selected.png"

# "Rolling Stock H0" is the library bar's eighth row; its locomotive the first vehicle under it.
tree=$(library_tree)
xdotool mousemove $((tx + 10)) $((ty + 8 + 7 * 16)) click 1
wait_seconds 20 cars_listed || fail "Rolling Stock H0 did not open to its vehicles"
grab_region "$area" "$work/before.png"
xdotool mousemove $((icon_x + 40)) $((icon_y + 3)) click 1
wait_seconds 20 plan_changed "$work/before.png" || fail "the locomotive did not come into the plan" "$work/pixels.log"
import -window root "$work/loco_on_curve.png"

# Rolling Stock H0 closed again, "Rolling Stock N" is the ninth row; its first vehicle is of N scale.
xdotool mousemove $((tx + 10)) $((ty + 8 + 7 * 16)) click 1
cars_before=""
no_cars_listed() { ! car_icons >/dev/null; }
wait_seconds 20 no_cars_listed || fail "Rolling Stock H0 did not close"
xdotool mousemove $((tx + 10)) $((ty + 8 + 8 * 16)) click 1
wait_seconds 20 cars_listed || fail "Rolling Stock N did not open to its vehicles"
grab_region "$area" "$work/before.png"
xdotool mousemove $((icon_x + 40)) $((icon_y + 3 + 16)) click 1
wait_seconds 20 dialog_up || fail "no question about a car of another scale"
import -window root "$work/scale_question.png"
xdotool key n
wait_seconds 10 caption_active || fail "the question did not go away on No"
wait_seconds 20 plan_changed "$work/before.png" || fail "No brought no car into the plan" "$work/pixels.log"
grab_region "$area" "$work/before.png"
xdotool mousemove $((icon_x + 40)) $((icon_y + 3 + 16)) click 1
wait_seconds 20 dialog_up || fail "no question on the second click"
xdotool key Escape
wait_seconds 10 caption_active || fail "the question did not go away on Cancel"

save_stamp=$(file_stamp "$plan")
key ctrl+s
wait_for 30 file_changed_from "$plan" "$save_stamp" || fail "Ctrl+S did not save the plan"
"$train_plan" --list "$plan" >"$work/placed.txt" 2>&1 || fail "the saved plan cannot be read" "$work/placed.txt"
[ "$(grep -c '^group .* rolling 1 ' "$work/placed.txt")" -eq 2 ] || fail "the plan holds other cars: $(cat "$work/placed.txt")"
# The curve's middle lies east of the straights' ends (1.6 m from the origin), half a metre farther.
loco_x=$(sed -n 's/^group .* rolling 1 loco 1 at \([^ ]*\) .*/\1/p' "$work/placed.txt")
awk -v x="$loco_x" 'BEGIN { exit !(x > 1.9) }' || fail "the locomotive is not on the curve's middle: $(cat "$work/placed.txt")"
key alt+F4
keep_shots
echo "ok"
