#!/bin/bash
# Delete, Undo and Redo as a user does them: two straights drawn with the mouse, Ctrl+A selects them,
# Delete takes them off the plan, Ctrl+Z brings the same pixels back, Ctrl+Y takes them off again and
# a last Ctrl+Z brings them back once more. The plan saved before the Delete and the one saved after
# the last Ctrl+Z must hold the same two straights.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin
plan="$work/edit.qvx"


# The part of the plan window the straights are drawn in.
# Waits until the plan no longer looks like a picture taken before.
differs_much_from() {  # differs_much_from <name>
    shoot now || return 1
    local n
    n=$(differs_from "$1")
    [ -n "$n" ] && [ "$n" -ge 100 ]
}
objects_of() {  # objects_of <file> <out>
    "$list_objects" "$1" >"$2" 2>&1 || fail "the saved plan cannot be read" "$2"
}

start_new_plan
cascade_plan

pick_freehand_lines
xdotool mousemove $((cx + 150)) $((cy + 150))
wheel_zoom 4 3 || fail "three wheel notches did not zoom the plan in"
wait_seconds 20 plan_settled || fail "the plan window went away"
shoot empty || fail "no picture of the plan"

# Two straights, 200 pixels long, 40 pixels apart.
for y in 120 160; do
    x0=$((cx + 40)) y0=$((cy + y))
    drag $x0 $y0 $((x0 + 60)) $y0 $((x0 + 140)) $y0 $((x0 + 200)) $y0
done
wait_seconds 10 differs_much_from empty || fail "the straights are not on the plan"
save_as "$plan"
objects_of "$plan" "$work/drawn.txt"
[ "$(awk '{print $2}' "$work/drawn.txt" | tr '\n' ' ')" = "WZLine WZLine " ] ||
    fail "the plan holds: $(cat "$work/drawn.txt")"

# Ctrl+A selects both (drawn in the selection colour), Delete takes them off.
xdotool mousemove $((cx + 150)) $((cy + 200))
changes_region "260x120+$((cx + 30))+$((cy + 90))" 20 key ctrl+a || fail "Ctrl+A did not draw the straights selected"
wait_seconds 10 plan_still || fail "the plan kept changing after Ctrl+A"
shoot selected || fail "no picture of the plan"
key Delete
wait_seconds 10 looks_like empty || fail "Delete left $(differs_from empty) pixels of the straights"
cp "$work/now.png" "$work/after_delete.png"
key ctrl+z
wait_seconds 10 looks_like selected || fail "Undo gave back a plan $(differs_from selected) pixels apart"
cp "$work/now.png" "$work/after_undo.png"
key ctrl+y
wait_seconds 10 looks_like empty || fail "Redo left $(differs_from empty) pixels of the straights"
key ctrl+z
wait_seconds 10 looks_like selected || fail "the second Undo gave back a plan $(differs_from selected) pixels apart"

# Saved again, the plan holds the two straights as drawn.
save_as "$work/undone.qvx"
objects_of "$work/undone.qvx" "$work/saved.txt"
diff "$work/drawn.txt" "$work/saved.txt" >/dev/null || fail "saved after Undo: $(cat "$work/saved.txt"); drawn: $(cat "$work/drawn.txt")"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/

xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key --window "$win" alt+F4 2>/dev/null
wait_exit "after Alt+F4" || exit 1
echo "ok"
