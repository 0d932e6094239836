#!/bin/bash
# Closing a plan with unsaved changes, as a user does it on a real X display: a straight drawn, then
# File > Close asks. Cancel keeps the plan open; No closes it and writes nothing; on a new plan
# (Ctrl+N) Yes asks for a name through the Save As dialog and writes the file, which holds the straight.
# Exit with changes asks too, and Cancel keeps the program running.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/kept.qvx"

shot() { [ -n "${QVX_JOURNEY_SHOTS:-}" ] && import -window root "$QVX_JOURNEY_SHOTS/close-$1.png" 2>/dev/null; true; }

# A plan window is open when its caption shows in the active colour.
plan_open() { plan_caption; }
plan_closed() { ! plan_caption; }

# A straight drawn with the freehand line method of the Tool Kit, in the plan window's middle.
draw_straight() {
    pick_freehand_lines
    local x=$((cx + 60)) y=$((cy + 120))
    drag $x $y $((x + 40)) $y $((x + 90)) $y $((x + 130)) $y
}

# The plan's own caption after Cascade tells whether it is open.
cascade() {
    cascade_plan
    wait_seconds 20 plan_settled
}

# File > Close, and the question it asks.
close_asks() {
    timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
    menu_keys alt+f c || fail "the File menu did not open"
    wait_seconds 20 dialog_up || fail "closing a changed plan asked nothing"
}

start_new_plan
cascade || fail "no plan window after Cascade"

draw_straight
shot drawn

# Cancel: the plan stays, changes and all.
close_asks
shot asked
xdotool key Escape
wait_seconds 10 caption_active || fail "the question did not go away on Cancel"
wait_seconds 10 plan_open || fail "Cancel closed the plan"

# No: the plan closes and nothing is written.
close_asks
xdotool key n
wait_seconds 10 caption_active || fail "the question did not go away on No"
wait_seconds 10 plan_closed || fail "No kept the plan open"
[ -z "$(find "$work" -name '*.qvx')" ] || fail "No wrote a file: $(find "$work" -name '*.qvx')"

# Ctrl+N: a new plan, a straight on it; Yes saves it through the Save As dialog.
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+n 2>/dev/null
wait_seconds 20 kit_shape_is "4 14 9" || fail "Ctrl+N opened no plan"
cascade || fail "no plan window after Ctrl+N"
draw_straight
close_asks
xdotool key y
wait_seconds 20 dialog_up || fail "Yes did not ask for a name"
shot save-as
xdotool type --delay 20 "$plan"
xdotool key Return
wait_for 20 test -s "$plan" || fail "Yes did not save the plan as $plan"
wait_seconds 10 caption_active || fail "the Save As dialog did not close"
wait_seconds 10 plan_closed || fail "the saved plan stayed open"

"$list_objects" "$plan" >"$work/objects.txt" 2>&1 || fail "the saved plan cannot be read" "$work/objects.txt"
kinds=$(awk '{print $2}' "$work/objects.txt" | tr '\n' ';')
[ "$kinds" = "WZLine;" ] || fail "the saved plan holds: $(cat "$work/objects.txt")"
awk '{ dx = $5 - $3; dy = $6 - $4; exit !(dx * dx + dy * dy > 0) }' "$work/objects.txt" ||
    fail "the saved straight has no length: $(cat "$work/objects.txt")"

# Exit with a changed plan asks as well: Cancel keeps the program and the plan.
xdotool key ctrl+n 2>/dev/null
wait_seconds 20 kit_shape_is "4 14 9" || fail "the second Ctrl+N opened no plan"
cascade || fail "no plan window after the second Ctrl+N"
draw_straight
timeout 10 xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_seconds 20 dialog_up || fail "Exit with a changed plan asked nothing"
xdotool key Escape
wait_seconds 10 caption_active || fail "the question did not go away on Cancel"
kill -0 "$qvx_pid" 2>/dev/null || fail "Cancel on Exit ended the program"
wait_seconds 10 plan_open || fail "Cancel on Exit closed the plan"
xdotool key --window "$win" alt+F4 2>/dev/null
wait_seconds 20 dialog_up || fail "the second Exit asked nothing"
xdotool key n
wait_exit "after No on Exit" || exit 1
echo "ok"
