#!/bin/bash
# The status bar's X and Y Distance panes follow a drag and leave no measurement behind: a straight
# drawn, picked with the Select family and dragged, shows distances while the button is held; once it
# is let go and a second plan is opened with Ctrl+N, the panes read "X distance" and "Y distance"
# again, as on the first start, not the first plan's last distance. The moved straight is saved.
# Arguments: qvx, the object-listing program.
set -u
qvx="$1"
list_objects="$2"
. "$(dirname "$0")/xvfb_lib.sh"
journey_begin

start_new_plan
cascade_plan
pick_freehand_lines
panes="160x14+$((X + 815))+$((Y + 608))"
px=$((cx + 120)) py=$((cy + 200))
xdotool mousemove $((px + 40)) $((py + 60))
wait_seconds 10 region_settled "$panes" || fail "the status bar did not settle"
grab_region "$panes" "$work/labels.png" || fail "no picture of the distance panes"
shoot empty || fail "no picture of the plan"
drag $px $py $((px + 60)) $py $((px + 120)) $py
wait_seconds 10 differs_much_from empty 40 || fail "the straight is not on the plan"
save_as "$work/drawn.qvx"

# The Select family; a press on the straight's middle and a drag down and right.
kit_click 1 2 "4 14 9" || fail "no Select family button"
wait_seconds 10 kit_shape_is "4 8" || fail "the Select family button did not take: \"$(kit_shape)\""
mx=$((px + 60))
press_and_move $mx $py $((mx + 10)) $((py + 8)) $((mx + 20)) $((py + 16)) $((mx + 30)) $((py + 24))
measuring() { changed_from "$work/labels.png" "$panes" 30; }
wait_seconds 10 measuring || fail "the distance panes did not measure the drag"
# A busy program reads the press and the first moves together, and the tool takes no move within
# 150 ms of a press: a user who sees the straight stay moves on until it follows.
straight="200x90+$((px - 20))+$((py - 20))"
wait_seconds 10 region_settled "$straight" || fail "the plan kept changing while the button was held"
grab_region "$straight" "$work/straight-before.png" || fail "no picture of the straight"
follows() { changed_from "$work/straight-before.png" "$straight" 40; }
for step in 1 2 3 4; do
    xdotool mousemove $((mx + 30 + 4 * step)) $((py + 24 + 3 * step))
    wait_seconds 3 follows && break
    [ "$step" -lt 4 ] || { xdotool mouseup 1; fail "the straight does not follow the pointer"; }
done
import -window root "$work/dragging.png"
xdotool mouseup 1
save_as "$work/moved.qvx"
start_x() {  # start_x <plan>: the saved straight's start x
    "$list_objects" "$1" >"$work/list.txt" 2>&1 || fail "the saved plan $1 cannot be read" "$work/list.txt"
    awk '$2 == "WZLine" { print $3 }' "$work/list.txt"
}
drawn_x=$(start_x "$work/drawn.qvx")
moved_x=$(start_x "$work/moved.qvx")
[ -n "$drawn_x" ] && [ -n "$moved_x" ] && [ "$drawn_x" != "$moved_x" ] ||
    fail "the straight was not moved: from ${drawn_x:-none} to ${moved_x:-none}"

changes_region "${WIDTH}x${HEIGHT}+$X+$Y" 200 key ctrl+n || fail "Ctrl+N opened no second plan"
cascade_plan
wait_seconds 20 plan_settled || fail "no second plan window"
xdotool mousemove $((cx + 150)) $((cy + 150)) mousemove $((cx + 160)) $((cy + 170))
labelled() { pixels_changed "$work/labels.png" "$panes" 10% "$work/panes-now.png" && [ "$changed_count" -le 4 ]; }
wait_seconds 10 labelled || fail "the second plan's distance panes keep the first plan's measurement"
import -window root "$work/second.png"
[ -n "${QVX_JOURNEY_SHOTS:-}" ] && cp "$work"/*.png "$QVX_JOURNEY_SHOTS"/ 2>/dev/null

echo "ok"
