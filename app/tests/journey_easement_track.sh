#!/bin/bash
# A connection with easements is track at once in the real qvx on an X display: two straights typed
# by their coordinates (Edit > Draw from coordinates > Line...) at a right angle, joined with the
# Connect family's "Connect with easement" (spiral, arc, spiral). Zoomed in by the wheel on the first
# spiral, the plan shows its rails, ties and ballast as it does once the saved plan is opened again:
# the two pictures of the same view are alike.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/eased.qvx"

# The plan window's inside, where the track is drawn.
plan_inside() { echo "400x240+$((cx + 30))+$((cy + 40))"; }

start_new_plan
cascade_plan
pick_freehand_lines
shoot empty || fail "no picture of the plan"
type_line 0.5 1 3 1
type_line 5 2 5 5
wait_seconds 10 differs_much_from empty 20 || fail "the straights are not on the plan"
# Where the plan shows them: the first straight's right end and the second's lower end.
read -r bx by bw bh < <(colour_box 000000 "$(plan_inside)") || fail "no track drawn in the plan"
echo "track drawn over ${bw}x${bh} pixels at $bx,$by"
x0=$((cx + 30 + bx)) y0=$((cy + 40 + by))
first_x=$((x0 + bw * 48 / 100)) first_y=$((y0 + bh - 1))
second_x=$((x0 + bw - 1)) second_y=$((y0 + bh * 70 / 100))

kit_click 1 3 "$(kit_shape)" || fail "no Connect family on the Tool Kit"
kit_click 2 2 "4 22" || fail "no Connect with easement among the Connect family's methods"
wait_seconds 10 kit_checked 2 2 || fail "Connect with easement was not picked"
shoot before_connect || fail "no picture of the plan"
changes_region "$(status_region)" 10 xdotool mousemove $first_x $first_y click 1 ||
    fail "a click on the first straight did not take it"
drag $second_x $second_y $second_x $((second_y - 2)) $second_x $((second_y - 4))
wait_seconds 20 plan_still || fail "the plan did not settle after the connection"
caption_active || fail "the connection showed a message"

# Nine wheel notches in on the first spiral, between the straight's end and the arc.
xdotool mousemove $((x0 + bw * 71 / 100)) $((first_y - 1))
wheel_zoom_in 9 || fail "the wheel did not zoom the plan in"
wait_seconds 20 plan_still || fail "the plan did not settle after the zoom"
grab_region "$(plan_inside)" "$work/made.png"
save_as "$plan"
"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
[ "$(awk '$1 == 3' "$work/objects.txt" | wc -l)" -eq 2 ] && [ "$(awk '$1 == 2' "$work/objects.txt" | wc -l)" -eq 1 ] ||
    fail "the connection is not spiral, arc, spiral: $(cat "$work/objects.txt")"
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1

# The saved plan opened again shows the same view.
start_qvx "$plan"
wait_seconds 30 plan_settled || fail "the saved plan did not open"
cascade_plan
wait_seconds 20 plan_settled || fail "no plan window"
wait_seconds 20 plan_still || fail "the opened plan did not settle"
grab_region "$(plan_inside)" "$work/opened.png"
differing=$(/usr/bin/compare -metric AE -fuzz 10% "$work/made.png" "$work/opened.png" null: 2>&1)
differing=${differing%%[^0-9]*}
echo "the plan just connected and opened again differ in $differing pixels"
[ -n "$differing" ] && [ "$differing" -le 300 ] ||
    fail "the new spiral is drawn otherwise than after opening the plan again ($differing pixels differ)"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after the second Alt+F4" || exit 1
echo "ok"
